#include "engine/core/Renderer.h"

#include "engine/core/Node.h"

namespace engine {

bool Renderer::s_bRendering = false;
uint64_t Renderer::s_uPass = 0;

void Renderer::render(Node* root, uint64_t frame) {
    drawList_.clear();
    frame_ = frame;
    pass_ = ++s_uPass;
    if (!root) return;
    s_bRendering = true;
    root->visit(this, AffineTransform::IDENTITY);
    s_bRendering = false;
}

void Renderer::drawNode(Node* node, const AffineTransform& nodeToWorld) {
    node->drawnPass_ = pass_;
    drawList_.push_back(DrawEntry{node, nodeToWorld});
    node->draw(this, nodeToWorld);
}

bool Renderer::wasDrawn(const Node* node) const { return node && pass_ != 0 && node->drawnPass_ == pass_; }

void Renderer::clear() {
    drawList_.clear();
    frame_ = 0;
    pass_ = 0;
}

}  // namespace engine
