#pragma once
// ActionBtn: a menu-item button that squashes and stretches when pressed and can pulse to say
// "ready". One image, an optional caption (warm gold with a dark outline).
//
// A press (selected) runs the squash unless one runs or the ready pulse runs. The pulse is the
// action with tag 2.
//
// Made with one reference that the caller hands on (to a Menu). Main thread only.
#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {
class Label;
}

class ActionBtn : public engine::MenuItemSprite {
public:
    static constexpr int kTagReady = 2;

    // caption may be null; noCaption makes no caption whatever is given. A button made not
    // enabled starts disabled and fully transparent.
    ActionBtn(const char* caption, const std::string& image, const engine::MenuCallback& callback,
              bool enabled, float fontSize, bool noCaption);

    void selected() override;
    void unselected() override;

    void ReadyAction();
    void StopReadyAction();
    // The base scale; the node takes it at once.
    void SetBtnScale(float x, float y);
    void SetBtnText(const std::string& text);
    void StartShow();
    void StartHide();
    void EndShow();

    engine::Label* m_pLabel = nullptr;  // child
    bool m_bClickAction = false;
    bool m_bReadyAction = false;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
};
