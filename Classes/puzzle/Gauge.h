#pragma once
// The score bar of the heads-up display: it fills in proportion to the score up to the third star
// threshold and lights each of its three star marks once, lower stars first.
//
// Ownership: the bar and the marks are children. Thread rules: main thread only.
#include "engine/core/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class Gauge : public engine::Node {
public:
    Gauge();
    ~Gauge() override;

    // Builds the bar from its picture "play/gauge.png", filling from the left; barWidth is the
    // picture's width.
    void SetGauge();
    // Places the star marks at thresholds[i] / thresholds[2] of the bar (at the right end when the
    // third threshold is not positive) and empties the bar. Called once.
    void InitGaugeScore(const int* thresholds);
    // The bar shows score against the third threshold; any positive score fills a bar whose third
    // threshold is not positive.
    void SetGaugeScore(int score);
    // Lights every star up to index (0..2) not lit yet, each with its particle burst and its
    // sound; lower or equal indices change nothing.
    void OnAchieveStar(int index);

    float barWidth = 0.0f;
    int maxScore = 0;
    int starIndex = -1;
    engine::Sprite* stars[3] = {nullptr, nullptr, nullptr};
    bool starShown[3] = {false, false, false};
    engine::ProgressTimer* bar = nullptr;
};
