#pragma once
// DailyBtn: the daily reward button of the map's bottom bar and the play screen's item tab. It
// has four looks (eDAILY_BUTTON, the data manager's GetDailyButtonStatus): the free gift ready
// (light turning, box), the video pick of this wait taken (disabled, grey box, countdown), a
// video pick possible (pulsing video badge) and no video loaded (still badge). While the wait
// runs it counts down once a second and, at zero, takes the data manager's status again.
//
// Main thread only.
#include <string>

#include "engine/ui/Button.h"

namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine

enum eDAILY_BUTTON {
    DAILY_BUTTON_USED = 0,
    DAILY_BUTTON_READY = 1,
    DAILY_BUTTON_VIDEO = 2,
    DAILY_BUTTON_WAIT = 3,
};

class DailyBtn : public engine::ui::Button {
public:
    static constexpr int kTagAdPulse = 2;

    // Autoreleased; null when the button cannot be built. Starts in the ready look, then takes
    // the data manager's current status.
    static DailyBtn* create(const std::string& image, const ClickCallback& callback, float fontSize);

    // Nothing when the state is already shown.
    void SetReadyDailyGift(int state);
    int GetState() const { return m_eState; }
    // The badge's pulse, unless it already runs or the badge is hidden.
    void AdReadyAction();
    // One second of the countdown.
    void TimeTick(float dt);

    int m_eState = DAILY_BUTTON_READY;
    engine::Sprite* m_pLight = nullptr;
    engine::Scale9Sprite* m_pBox = nullptr;
    engine::Sprite* m_pAdBadge = nullptr;
    engine::Label* m_pTimeLabel = nullptr;

private:
    DailyBtn() = default;
    void StopAdReadyAction();
    void StartCountdown(bool on);
};
