/*
 * Limits what a subtree shows by bracketing its visit between pushClip and popClip on the
 * renderer. A clip is a list of shapes, each pairing the inverse of a world transform with a
 * rectangle in that node's own space. The rectangle node supplies one fixed shape, while the
 * stencil node gathers its shapes anew at each visit. Because the stencil is not a child, the
 * stage and cleanup calls are forwarded to it by hand.
 */
#include "engine/ui/ClippingNodes.h"

#include <cstdio>

#include "engine/ui/Sprite.h"

namespace engine {
namespace {

void CollectSprites(const Node* n, const AffineTransform& parentToWorld,
                    std::vector<Renderer::ClipShape>* out) {
    // A hidden node takes its whole subtree out of the stencil, even children that are visible
    // themselves.
    if (!n->isVisible()) return;
    const AffineTransform world = parentToWorld * n->getNodeToParentTransform();
    if (dynamic_cast<const Sprite*>(n)) {
        const Size& s = n->getContentSize();
        // A scale of 0 on either axis makes the determinant 0. Such a sprite covers no area and
        // its transform has no inverse, so it adds no shape.
        const float det = world.a * world.d - world.b * world.c;
        if (s.width > 0 && s.height > 0 && det != 0)
            out->push_back({world.inverse(), Rect(0, 0, s.width, s.height)});
    }
    for (const Node* child : n->getChildren()) CollectSprites(child, world, out);
}

}  // namespace

// ---- ClippingRectangleNode ----

ClippingRectangleNode* ClippingRectangleNode::create() { return make<ClippingRectangleNode>(); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    ClippingRectangleNode* n = create();
    if (n) n->setClippingRegion(clippingRegion);
    return n;
}

void ClippingRectangleNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The region lies in this node's space, so its shape needs the node's own transform.
    // Node::visit still gets parentToWorld, as this override did.
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    Renderer::Clip clip;
    clip.shapes.push_back({world.inverse(), region_});
    renderer->pushClip(std::move(clip));
    Node::visit(renderer, parentToWorld);
    renderer->popClip();
}

std::string ClippingRectangleNode::getDescription() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, " clip=(%g,%g,%g,%g)%s", region_.origin.x, region_.origin.y,
                  region_.size.width, region_.size.height, enabled_ ? "" : " off");
    return Node::getDescription() + buf;
}

// ---- ClippingNode ----

ClippingNode::~ClippingNode() = default;

ClippingNode* ClippingNode::create() { return make<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* n = create();
    if (n) n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    // The local reference keeps the old stencil alive through its exit calls below, after the
    // member has let go of it.
    RefPtr<Node> old = std::move(stencil_);
    stencil_ = stencil;
    // Off the stage nothing is sent here; the new stencil enters later through onEnter.
    if (isRunning()) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (stencil_) {
            stencil_->onEnter();
            stencil_->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

// Leaving reverses the order of entering: the stencil goes first, then the node and its children.
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

std::vector<Renderer::ClipShape> ClippingNode::getStencilShapes(const AffineTransform& nodeToWorld) const {
    std::vector<Renderer::ClipShape> out;
    if (stencil_) CollectSprites(stencil_.get(), nodeToWorld, &out);
    return out;
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    Renderer::Clip clip;
    clip.shapes = getStencilShapes(parentToWorld * getNodeToParentTransform());
    clip.inverted = inverted_;
    renderer->pushClip(std::move(clip));
    Node::visit(renderer, parentToWorld);
    renderer->popClip();
}

std::string ClippingNode::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, " alpha=%g%s", alphaThreshold_, inverted_ ? " inverted" : "");
    return Node::getDescription() + buf +
           (stencil_ ? " stencil=" + stencil_->getDescription() : " no-stencil");
}

}  // namespace engine
