#pragma once
// ScaleBtn2: the engine's button widget with the game's caption style (light gold title, dark
// outline) and the game's fade in and out. One image: no pressed or disabled image, so a disabled
// ScaleBtn2 keeps its normal look.
//
// Main thread only.
#include <string>

#include "engine/ui/Button.h"

class ScaleBtn2 : public engine::ui::Button {
public:
    // Autoreleased. caption may be null (no title). A button made not enabled starts disabled and
    // fully transparent.
    static ScaleBtn2* create(const char* caption, const std::string& image, const ClickCallback& callback,
                             bool enabled, float fontSize);

    void StartShow();
    void StartHide();
    void EndShow();

private:
    ScaleBtn2() = default;
};
