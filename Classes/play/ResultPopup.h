#pragma once
// ResultPopup: the end of a cleared level. Built by the play scene at the clear, it records the
// clear at once, in this order against the values read before: the previous best (for star gold),
// the gold of new stars and of a first clear's gift box, the clear itself, achievements,
// leaderboards, the save. Then it plays its show: stars drop in one after the other, the score
// counts up, the chest of a first clear opens, a coin flies to the gold counter, and only then are
// its buttons enabled (world map, replay, next level, free gold). At that point it may open the
// rate popup (once per run, on three milestone levels) or show the level-end interstitial.
//
// The interstitial is paced by s_iShowAdCount, shared with the fail popup: every result or fail
// popup of level 5 or above lowers it when built; at 0 or below the interstitial is requested; one
// shown sets it to 2.
//
// Ownership: a child of its scene, built for each clear and removed when it closes; the chest is
// its child. Thread rules: main thread only.
#include "engine/core/Node.h"
#include "engine/ui/Sprite.h"
#include "frame/ScrollingNumberAction.h"

namespace engine {
class Label;
}

class GameScene;
class ResultPopup;
class ScaleBtn2;

// The chest of a first clear: it squashes idly, and when told to open it squashes faster three
// times, takes its open look and tells the popup.
class GoldBox : public engine::Sprite {
public:
    explicit GoldBox(ResultPopup* popup);

    void IdleAction(float duration);
    void OpenAction();

    ResultPopup* popup;
    bool opening = false;
    float idleDuration = 0.3f;
    int cycleCount = 0;
};

class ResultPopup : public engine::Node, public ScrollingNumberDelegate {
public:
    static constexpr int kTagScore = 6;
    static constexpr int kFirstPacedLevel = 5;
    static constexpr int kAdCountAfterShow = 2;

    // Builds the popup and records the clear of `level`.
    ResultPopup(GameScene* scene, int level);

    void StartShow();
    void AcionStart();
    void StarAction();
    void EffectStar(int star);
    void StartShakeAction();
    void StartScoreAction();
    void EndOpenGoldBox();
    void AddGoldAction();
    void EnableBtn();
    void updateScrollingNumber(int value) override;

    // The map button: ignored while the show runs (the back key presses it without sender).
    void ClickClose(engine::Ref* sender);
    void ClickReplay(engine::Ref* sender);
    void ClickNext(engine::Ref* sender);
    void ClickReward(engine::Ref* sender);
    void CloseType(int code);
    void UpdateShowGold(int gold);
    // The free-gold offer goes while the video's coins fly.
    void HideRewardBtn();

    bool IsShowRatePopup() const;
    bool IsShowAd() const;
    static float GetNextFontSize(int language);
    // Gold for the stars beyond the previous best: 2, 3 and 5 for the first, second and third.
    static int sStarGold(int bestStars, int stars);

    GameScene* scene;
    ScaleBtn2* nextButton = nullptr;
    ScaleBtn2* replayButton = nullptr;
    ScaleBtn2* mapButton = nullptr;
    engine::Label* scoreLabel = nullptr;
    bool frontier = false;
    bool ratePending = false;
    bool busy = true;
    int score = 0;
    int shownScore = 0;
    int stars = 0;
    int boxGold = 0;
    int level;
    engine::Sprite* background = nullptr;
    engine::Label* goldLabel = nullptr;
    GoldBox* chest = nullptr;
    int starGold = 0;
    engine::Sprite* goldIcon = nullptr;
    engine::Sprite* goldBar = nullptr;
    bool interstitialPending = false;
    engine::Node* freeGoldBar = nullptr;
    ScaleBtn2* freeButton = nullptr;

    static int s_iShowAdCount;
    static bool s_bShowRatePopup;

private:
    void BuildLayout();
    void RecordClear();
    void Close(int code, int sound, engine::Ref* sender);
};
