#pragma once
// SplineSprite: one small animated flyer above the world map. Each flight follows one of its
// decoration row's two recorded curves (DataMgr::splines, relative to the start point), pauses and
// starts again, for as long as the map shows. The sprite faces its direction of travel: every
// position change turns it, a change to the same position keeps its rotation.
//
// The animations of "px/spline.xml" must be loaded (AnimatePacker) before StartMove; a missing
// animation is skipped and a curve of fewer than two points becomes a wait of its duration.
// Each flyer keeps one movement sequence and one tagged animation. Main thread only.
#include "engine/ui/Sprite.h"

struct stSpline;

class SplineSprite : public engine::Sprite {
public:
    static constexpr int kTagAnimation = 1;
    static constexpr float kPauseSeconds = 0.5f;

    // index 0..5: the decoration row (path record and animations).
    explicit SplineSprite(int index);

    void SetStartPosition(float x, float y);
    void StartMove();
    // The next flight.
    void EndMove() { StartMove(); }

    using engine::Sprite::setPosition;
    void setPosition(float x, float y) override;

    int m_iIndex;
    float m_fStartX = 0.0f;
    float m_fStartY = 0.0f;
    stSpline* m_pSpline = nullptr;  // the data manager's; null when it has none
};
