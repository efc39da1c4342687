#pragma once
// Renderer: the headless render pass (tick phase 7). It walks the running scene's visible nodes in
// draw order, calls each node's draw hook and records the frame's draw list, so tests can ask what
// was drawn and where. Changing the tree during the pass is a misuse and is refused.
//
// Clips and the scissor act in place while the pass walks the tree: a clipping node pushes its
// clip before its children and pops it after, a node's visit may switch the scissor around its
// children, and every draw entry keeps the clips and the scissor in force when it was drawn, so
// tests can ask whether a world point of a node was drawn. The scissor is off when a pass starts.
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
        int clip = -1;  // innermost clip in force (index into the pass's clips), -1 for none
        bool scissored = false;
        Rect scissor;  // window points, when scissored
    };

    // A clip passes what lies inside any of its shapes, or outside all of them when inverted. A
    // shape is a rectangle in some node's space, reached from world space by worldToLocal.
    struct ClipShape {
        AffineTransform worldToLocal;
        Rect rect;
    };
    struct Clip {
        std::vector<ClipShape> shapes;
        bool inverted = false;
    };
    struct ScissorRecord {
        uint64_t frame;
        bool enabled;
        Rect points;  // window points
        Rect pixels;  // x and width × the view's scaleX, y and height × its scaleY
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

    // ---- Clips (during the pass) ----
    // What is drawn until the matching popClip must pass this clip and every one pushed before.
    void pushClip(Clip clip);
    void popClip();

    // ---- Scissor ---- (window points; any time, though it matters only during the pass)
    void setScissor(const Rect& rectInPoints);
    void disableScissor();
    bool isScissorEnabled() const { return scissorOn_; }
    // The last rectangle set (also while disabled).
    const Rect& getScissorRect() const { return scissor_; }
    // The scissor changes since the last pass began, in order.
    const std::vector<ScissorRecord>& getScissorLog() const { return scissorLog_; }

    // ---- Point queries on the last pass ----
    // The node was drawn, the world point lies in its content rectangle as drawn, inside the
    // scissor in force then, and through every clip in force then.
    bool isPointDrawn(const Node* node, const Vec2& worldPoint) const;
    bool isPointDrawn(const DrawEntry& entry, const Vec2& worldPoint) const;
    const Clip* getClip(int index) const;
    // The clip in force around clip `index` (-1 for none).
    int getClipParent(int index) const;

private:
    struct ClipRecord {
        Clip clip;
        int parent;
    };

    static bool s_bRendering;
    static uint64_t s_uPass;  // stamps drawn nodes; never reset, so a stamp is never reused
    std::vector<DrawEntry> drawList_;
    std::vector<ClipRecord> clips_;
    int currentClip_ = -1;
    std::vector<ScissorRecord> scissorLog_;
    Rect scissor_;
    bool scissorOn_ = false;
    uint64_t frame_ = 0;
    uint64_t pass_ = 0;
};

}  // namespace engine
