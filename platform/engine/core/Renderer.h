#pragma once
// Renderer: the headless render pass (tick phase 7). It walks the running scene's visible nodes in
// draw order, calls each node's draw hook and records the frame's draw list, so tests can ask what
// was drawn and where. Changing the tree during the pass is a misuse and is refused.
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Node;

class Renderer {
public:
    struct DrawEntry {
        Node* node;  // valid while the tree is unchanged after the pass
        AffineTransform nodeToWorld;
    };

    // Phase 7 of tick `frame`.
    void render(Node* root, uint64_t frame);
    // Node::visit calls this for each visible node, in draw order.
    void drawNode(Node* node, const AffineTransform& nodeToWorld);

    static bool isRendering() { return s_bRendering; }

    // The last pass, in draw order.
    const std::vector<DrawEntry>& getDrawList() const { return drawList_; }
    // Whether the last pass drew the node.
    bool wasDrawn(const Node* node) const;
    uint64_t getLastFrame() const { return frame_; }
    void clear();

private:
    static bool s_bRendering;
    static uint64_t s_uPass;  // stamps drawn nodes; never reset, so a stamp is never reused
    std::vector<DrawEntry> drawList_;
    uint64_t frame_ = 0;
    uint64_t pass_ = 0;
};

}  // namespace engine
