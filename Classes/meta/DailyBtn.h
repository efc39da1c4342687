#pragma once
// DailyBtn: the daily reward button of the map and the play screen. This is its first form: a
// button widget that keeps the look state the scenes give it (SetReadyDailyGift: 0 a video reward
// was taken, 1 the free reward is ready, 2 a video is ready, 3 none is); the looks themselves come
// with the daily reward.
//
// Main thread only.
#include <string>

#include "engine/ui/Button.h"

class DailyBtn : public engine::ui::Button {
public:
    // Autoreleased; null when the button cannot be built. Starts in state 1, then takes the data
    // manager's current state.
    static DailyBtn* create(const std::string& image, const ClickCallback& callback, float fontSize);

    // Nothing when the state is already shown.
    void SetReadyDailyGift(int state);
    int GetState() const { return m_eState; }

    int m_eState = 1;

private:
    DailyBtn() = default;
};
