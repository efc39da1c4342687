#pragma once
// The small pieces every popup of the play screen builds from: table texts, money strings, the
// gold counter, the pop-in and the sounds. Each gives a neutral answer without a data manager or
// a sound layer (tools and tests build popups without them).
//
// Main thread only.
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace playui {

// Texts of the current language; "" without a data manager or an entry.
const char* ShortText(int id);
const char* LongText(int id);
// The amount with thousands commas.
std::string Money(int amount);
// The player's gold (0 without a data manager) and the language code (0 without one).
int Gold();
int Language();
// The level being played.
int PlayLevel();

// A sound effect, when the sound layer exists.
void PlaySfx(int id);

// Grows from scale 0 to 1 over 0.5 s with a back-out easing.
void PopIn(engine::Node* popup);

// The number-font counter in gold (255, 220, 60) with a black shadow (1, -1) blur 2.
engine::Label* CreateGoldLabel(const std::string& text, float size);
// A game-font label.
engine::Label* CreateText(const std::string& text, float size, const engine::Size& box = engine::Size::ZERO);
// The background image with a nine-slice panel (insets 19, 19, 2, 2) of `panel` points centred on
// it; the background is the popup's only direct child.
engine::Sprite* CreatePanelBackground(engine::Node* popup, const std::string& image,
                                      const engine::Size& panel);

}  // namespace playui
