#pragma once
// What the game's push buttons share: the caption look, and the fade in and out of StartShow and
// StartHide (enabled only once the fade-in ends; disabled at once on hide).
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace buttonstyle {

constexpr float kFadeTime = 0.3f;

// A game-font caption of `fontSize` in `color`, outlined 1 point, centred on a `size` parent.
engine::Label* MakeCaption(const std::string& text, float fontSize, const engine::Color4B& color,
                           const engine::Color4B& outline, const engine::Size& size);
// Fades `button` in, then calls `enable`.
void RunShow(engine::Node* button, std::function<void()> enable);
// Fades `button` out (the caller disables it first).
void RunHide(engine::Node* button);

}  // namespace buttonstyle
