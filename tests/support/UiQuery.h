#pragma once
// Reading the drawing layer in tests: sprites by image, labels by text, the uniforms and scissor
// changes of the last render pass, and the asset log. (Point queries through clips, stencils and
// the scissor: ptest::isPointDrawn in SceneQuery.h.)
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/ui/Uniform.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace ptest {

// The first sprite below root (root included), depth first in draw order, whose image or frame
// name is `name`; null when none.
engine::Sprite* findByImage(engine::Node* root, const std::string& name);
std::vector<engine::Sprite*> findAllByImage(engine::Node* root, const std::string& name);
// The first label whose text is `text`.
engine::Label* findLabel(engine::Node* root, const std::string& text);

// The value the last render pass handed the shader for this node's uniform; false when it had none.
bool uniformDrawn(const engine::Node* node, const std::string& name, engine::UniformValue* out);
// Shorthands that fail the test when the uniform was not drawn (and then give 0).
float uniformFloat(const engine::Node* node, const std::string& name);
engine::Vec2 uniformVec2(const engine::Node* node, const std::string& name);
engine::Vec4 uniformVec4(const engine::Node* node, const std::string& name);

// The scissor changes of the last render pass, in order.
const std::vector<engine::Renderer::ScissorRecord>& scissorLog();

// The asset log, one line per entry ("(empty)" when empty), for failure messages.
std::string assetLogText();

}  // namespace ptest
