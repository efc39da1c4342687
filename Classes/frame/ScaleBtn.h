#pragma once
// ScaleBtn: a menu-item button that grows to 1.05 while pressed (the action with tag 1). One
// image, an optional caption (light gold with a dark outline).
//
// Made with one reference that the caller hands on (to a Menu). Main thread only.
#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {
class Label;
}

class ScaleBtn : public engine::MenuItemSprite {
public:
    static constexpr int kTagPress = 1;

    // caption may be null. A button made not enabled starts disabled and fully transparent.
    ScaleBtn(const char* caption, const std::string& image, const engine::MenuCallback& callback,
             bool enabled, float fontSize);

    void selected() override;
    void unselected() override;

    void StartShow();
    void StartHide();
    void EndShow();

    engine::Label* m_pLabel = nullptr;  // child

private:
    void ScaleTo(float scale);
};
