#pragma once
// DailyGold: one closed gold box of the daily gift. It slides and fades in after its delay; a tap
// opens it (ClickGold: particle, open image, then its coin flies to the popup's gold counter and
// the gold is credited), and the popup opens every other box after the pick (OpenGoldBox).
//
// A child of its popup's background. Main thread only.
#include "engine/ui/Sprite.h"

namespace engine {
class Label;
class ParticleSystemQuad;
}  // namespace engine

class DailyPopup;
class ScaleBtn2;

class DailyGold : public engine::Sprite {
public:
    // Index 1..8 give 300, 400, 500, 600, 700, 800, 1000, 1500; index 0 and any other 200.
    static int sGoldOf(int index);

    // Autoreleased; enters after `delay` seconds.
    static DailyGold* create(DailyPopup* popup, int index, float delay);

    // The pick; the sender is null from code (no click sound).
    void ClickGold(engine::Ref* sender);
    // Opens a box that was not picked after `delay` seconds.
    void OpenGoldBox(float delay);
    // The picked box's coin leaves for the gold counter.
    void GoldAction();
    void SetBoxEnabled(bool enabled);

    DailyPopup* m_pDailyPopup = nullptr;
    int m_iIndex = 0;
    int m_iGold = 200;
    engine::Sprite* m_pGoldSpr = nullptr;
    engine::Label* m_pGoldLabel = nullptr;
    ScaleBtn2* m_pBoxBtn = nullptr;

private:
    DailyGold() = default;
    bool Build(DailyPopup* popup, int index, float delay);
    // The open look: particle, open image, gold sound. Returns the particle.
    engine::ParticleSystemQuad* ShowOpen();

    engine::ParticleSystemQuad* m_pParticle = nullptr;
};
