/*
 * Draws score progress as a horizontal bar with three star marks along it. The constructor builds
 * the bar and keeps its width, which InitGaugeScore then needs to place the marks, so scores and
 * stars come after that call. SetGaugeScore moves only the bar; the caller reports reached stars
 * separately through OnAchieveStar, which uses starIndex and starShown to light a star no more
 * than once.
 */
#include "puzzle/Gauge.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kBarPicture = "play/gauge.png";
constexpr const char* kMarkPicture = "play/bg_score_star.png";
constexpr const char* kStarPicture = "play/score_star.png";
constexpr const char* kStarParticle = "particle/p_score.plist";
constexpr float kMarkY = 4.0f;
constexpr float kParticleAt = 10.0f;
constexpr float kParticleTime = 0.8f;

}  // namespace

Gauge::Gauge() {
    init();
    SetGauge();
}
Gauge::~Gauge() = default;

void Gauge::SetGauge() {
    engine::Sprite* picture = puzzle::MakeSprite(kBarPicture);
    barWidth = picture->getContentSize().width;
    bar = engine::ProgressTimer::create(picture);
    picture->release();  // the bar holds it
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setMidpoint(engine::Vec2(0.0f, 0.0f));
    bar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    bar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    bar->setPosition(0.0f, 0.0f);
    addChild(bar, 0);
}

void Gauge::InitGaugeScore(const int* thresholds) {
    maxScore = thresholds[2];
    bar->setPercentage(0.0f);
    starIndex = -1;
    for (int i = 0; i < 3; ++i) {
        // With barWidth 200 and thresholds 1000, 2000 and 4000, the marks land at x = 50, 100 and
        // 200. The test keeps a zero third threshold from dividing.
        float x = maxScore > 0 ? barWidth * float(thresholds[i]) / float(maxScore) : barWidth;
        engine::Sprite* mark = puzzle::MakeSprite(kMarkPicture);
        mark->setPosition(x, kMarkY);
        puzzle::AdoptChild(this, mark, 0);
        engine::Sprite* star = puzzle::MakeSprite(kStarPicture);
        star->setPosition(x, kMarkY);
        star->setVisible(false);
        stars[i] = star;
        puzzle::AdoptChild(this, star, 0);
        starShown[i] = false;
    }
}

void Gauge::SetGaugeScore(int score) {
    if (maxScore <= 0) {
        bar->setPercentage(score > 0 ? 100.0f : 0.0f);
        return;
    }
    // Converting before multiplying keeps a large score from overflowing int: 1000 of 4000 gives
    // 25.
    bar->setPercentage(float(score) * 100.0f / float(maxScore));
}

void Gauge::OnAchieveStar(int index) {
    if (index > 2) index = 2;
    if (index <= starIndex) return;
    starIndex = index;
    // Jumping from no star straight to index 2 lights stars 0, 1 and 2 in one call, each with its
    // own sound.
    for (int i = 0; i <= index; ++i) {
        if (starShown[i] || !stars[i]) continue;
        stars[i]->setVisible(true);
        starShown[i] = true;
        if (ZoScene* scene = ZoScene::s_pNowScene) {
            engine::ParticleSystemQuad* burst = scene->StartParticle(kStarParticle);
            burst->setPosition(kParticleAt, kParticleAt);
            burst->runAction(engine::Sequence::create(engine::DelayTime::create(kParticleTime),
                                                      engine::RemoveSelf::create()));
            stars[i]->addChild(burst);
        }
        // Played even without a current scene; only the burst needs one.
        puzzle::PlaySound(SOUND_STAR1 + i);
    }
}
