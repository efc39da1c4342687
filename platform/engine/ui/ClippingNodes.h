#pragma once
// Clipping nodes. Nothing is cut out of pixels: in the render pass each pushes a clip on the
// renderer around its subtree, and point queries (ptest::isPointDrawn) apply it.
//
// ClippingRectangleNode: its children show only inside a rectangle in its own space.
//
// ClippingNode: its children show only where the stencil has a picture (or only where it has
// none, when inverted). The stencil's picture is the union of the rectangles, as drawn, of the
// visible sprites of the stencil's subtree (the stencil node included), placed as if the stencil
// were a child of the clipping node. It is read in each pass, so a stencil sprite hidden or moved
// counts from the next pass. The stencil is retained, not a child: it is not drawn, but it enters
// and exits the stage with the clipping node, so its actions run. The alpha threshold is recorded
// only. An empty stencil hides everything, or nothing when inverted.
//
// Main thread only.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Renderer.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;
    std::string getDescription() const override;

private:
    Rect region_;
    bool enabled_ = true;
};

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    // Retained; the old stencil exits the stage and the new one enters when this node runs.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // Default 1.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The stencil's picture for this node at `nodeToWorld`, as the next pass would see it.
    std::vector<Renderer::ClipShape> getStencilShapes(const AffineTransform& nodeToWorld) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;
    std::string getDescription() const override;

protected:
    ~ClippingNode() override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
