/*
 * Runs one render pass over a node tree and keeps what it drew for later queries. render() resets
 * the per-pass state and takes a new pass number; the visit then comes back through drawNode(),
 * the clip calls and the scissor calls, and a draw entry copies the state in force. isPointDrawn()
 * replays that state for one world point. Clip records stay until the next render() or clear(),
 * because entries refer to them by index.
 */
#include "engine/core/Renderer.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/View.h"

namespace engine {

bool Renderer::s_bRendering = false;
uint64_t Renderer::s_uPass = 0;

void Renderer::render(Node* root, uint64_t frame) {
    drawList_.clear();
    clips_.clear();
    currentClip_ = -1;
    scissorLog_.clear();
    scissorOn_ = false;
    frame_ = frame;
    pass_ = ++s_uPass;
    // With no root the pass still counts, so wasDrawn() is false for nodes of the pass before.
    if (!root) return;
    s_bRendering = true;
    root->visit(this, AffineTransform::IDENTITY);
    s_bRendering = false;
}

void Renderer::drawNode(Node* node, const AffineTransform& nodeToWorld) {
    node->drawnPass_ = pass_;
    // Recorded before draw(), so a clip or scissor change made by the hook does not affect this
    // node's own entry.
    drawList_.push_back(DrawEntry{node, nodeToWorld, currentClip_, scissorOn_, scissor_});
    node->draw(this, nodeToWorld);
}

bool Renderer::wasDrawn(const Node* node) const { return node && pass_ != 0 && node->drawnPass_ == pass_; }

void Renderer::clear() {
    drawList_.clear();
    clips_.clear();
    currentClip_ = -1;
    scissorLog_.clear();
    scissor_ = Rect();
    scissorOn_ = false;
    frame_ = 0;
    pass_ = 0;
}

void Renderer::pushClip(Clip clip) {
    clips_.push_back(ClipRecord{std::move(clip), currentClip_});
    // Popping moves currentClip_ back but keeps the record: push A (0), push B (1, parent 0), pop,
    // push C gives index 2 with parent 0.
    currentClip_ = int(clips_.size()) - 1;
}

void Renderer::popClip() {
    if (currentClip_ >= 0) currentClip_ = clips_[size_t(currentClip_)].parent;
}

const Renderer::Clip* Renderer::getClip(int index) const {
    return index >= 0 && size_t(index) < clips_.size() ? &clips_[size_t(index)].clip : nullptr;
}

int Renderer::getClipParent(int index) const {
    return index >= 0 && size_t(index) < clips_.size() ? clips_[size_t(index)].parent : -1;
}

void Renderer::setScissor(const Rect& rectInPoints) {
    scissor_ = rectInPoints;
    scissorOn_ = true;
    const View* view = Director::getInstance()->getView();
    const float sx = view ? view->getScaleX() : 1.0f;
    const float sy = view ? view->getScaleY() : 1.0f;
    const Rect pixels(rectInPoints.origin.x * sx, rectInPoints.origin.y * sy, rectInPoints.size.width * sx,
                      rectInPoints.size.height * sy);
    scissorLog_.push_back(
        ScissorRecord{Director::getInstance()->getTotalFrames(), true, rectInPoints, pixels});
}

void Renderer::disableScissor() {
    scissorOn_ = false;
    scissorLog_.push_back(ScissorRecord{Director::getInstance()->getTotalFrames(), false, Rect(), Rect()});
}

bool Renderer::isPointDrawn(const DrawEntry& e, const Vec2& worldPoint) const {
    const Size& s = e.node->getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(e.nodeToWorld.inverse().apply(worldPoint))) return false;
    if (e.scissored && !e.scissor.containsPoint(worldPoint)) return false;
    for (int i = e.clip; i >= 0; i = clips_[size_t(i)].parent) {
        const Clip& c = clips_[size_t(i)].clip;
        bool inside = false;
        for (const ClipShape& shape : c.shapes) {
            if (shape.rect.containsPoint(shape.worldToLocal.apply(worldPoint))) {
                inside = true;
                break;
            }
        }
        // A normal clip rejects a point outside all its shapes, an inverted one a point inside
        // any; with no shapes, a normal clip rejects every point and an inverted one none.
        if (inside == c.inverted) return false;
    }
    return true;
}

bool Renderer::isPointDrawn(const Node* node, const Vec2& worldPoint) const {
    if (!wasDrawn(node)) return false;
    for (const DrawEntry& e : drawList_) {
        if (e.node == node) return isPointDrawn(e, worldPoint);
    }
    return false;
}

}  // namespace engine
