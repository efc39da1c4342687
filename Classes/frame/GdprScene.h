#pragma once
// GdprScene (scene type 2): the consent screen: the terms text, buttons to the terms and privacy
// web pages, and the agree button, which stores the consent, starts the services and leads to the
// title. Every button does nothing while a scene change runs. The back key does nothing here.
//
// Main thread only.
#include "frame/ZoScene.h"

namespace engine::ui {
class Button;
}

class GdprScene : public ZoScene {
public:
    GdprScene(int type, int argument);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    int keyBackClicked() override;

    void ClickTermsBtn(engine::Ref* sender);
    void ClickPolicyBtn(engine::Ref* sender);
    void ClickAgreeBtn(engine::Ref* sender);

    engine::ui::Button* m_pAgreeBtn = nullptr;  // child of the panel
};
