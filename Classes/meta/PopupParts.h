#pragma once
// The parts the meta screens' popups share: the default nine-slice panel, the corner close button,
// the gold counter and the light-gold outlined caption of the wide buttons.
//
// Main thread only.
#include <functional>

#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class ScaleBtn2;

namespace popupparts {

// "popup/9bg_default.png" (cap insets 19, 19, 2, 2) of `size`, at the centre of `bg`.
void AddDefaultPanel(engine::Node* bg, const engine::Size& size);
// "popup/btn_x.png" named "close", no title, at `bg`'s top right corner less 5 points.
ScaleBtn2* AddCloseBtn(engine::Node* bg, const std::function<void(engine::Ref*)>& click, float fontSize);
// "map/bg_gold.png", anchor bottom left at `at` on `bg`, holding the current gold in the number
// font (size 16, middle right at (102, 19), gold with a black shadow), returned in *label.
engine::Sprite* AddGoldCounter(engine::Node* bg, const engine::Vec2& at, engine::Label** label);
// A short string in the game font: light gold, dark outline, anchor middle.
engine::Label* CreateCaption(int textId, float size);

}  // namespace popupparts
