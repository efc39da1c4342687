#include "puzzle/Gauge.h"

#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

Gauge::Gauge() { SetGauge(); }
Gauge::~Gauge() = default;

void Gauge::SetGauge() {
    bar = new GaugeBar();
    bar->init();
    bar->setName("play/gauge.png");
    bar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    bar->setPosition(0.0f, 0.0f);
    barWidth = bar->getContentSize().width;
    puzzle::AdoptChild(this, bar, 0);
}

void Gauge::InitGaugeScore(const int* thresholds) {
    maxScore = thresholds[2];
    bar->SetPercentage(0.0f);
    starIndex = -1;
    for (int i = 0; i < 3; ++i) {
        float x = maxScore > 0 ? barWidth * float(thresholds[i]) / float(maxScore) : barWidth;
        engine::Node* mark = puzzle::MakePicture("play/bg_score_star.png");
        mark->setPosition(x, 4.0f);
        puzzle::AdoptChild(this, mark, 0);
        engine::Node* star = puzzle::MakePicture("play/score_star.png");
        star->setPosition(x, 4.0f);
        star->setVisible(false);
        stars[i] = star;
        puzzle::AdoptChild(this, star, 0);
        starShown[i] = false;
    }
}

void Gauge::SetGaugeScore(int score) {
    if (maxScore <= 0) {
        bar->SetPercentage(score > 0 ? 100.0f : 0.0f);
        return;
    }
    bar->SetPercentage(float(score) * 100.0f / float(maxScore));
}

void Gauge::OnAchieveStar(int index) {
    if (index > 2) index = 2;
    if (index <= starIndex) return;
    starIndex = index;
    for (int i = 0; i <= index; ++i) {
        if (starShown[i] || !stars[i]) continue;
        stars[i]->setVisible(true);
        starShown[i] = true;
        // The star's particle burst comes with the scene's particle cache.
        puzzle::PlaySound(SOUND_STAR1 + i);
    }
}
