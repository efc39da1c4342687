#pragma once
// GameScene (scene type 5): the screen on which a level is played. It loads the play screen's
// shared animations and particles, makes the play controller, builds the bottom bar (booster tabs,
// pause, daily button) and hosts every popup of the play screen. It is the play screen's router:
// the controller and the stage ask it to open popups, each popup hands it a result code, and the
// scene turns the code into the next step (resume, continue, replay, next level, world map).
//
// Popups: pause, booster picker, booster purchase and tutorial are made on first use and kept;
// mission banner, fail, game over, result, rate and the clear celebrations are built for each use
// and removed when they close. Every closer performs its routing step (backdrop, scene change,
// restart) even when its popup does not exist.
//
// The black backdrop goes up with pause, mission, fail, result and daily and comes down with their
// closers; the step from the fail popup to the game-over popup keeps it up.
//
// Ownership: the controller, the bar and the popups are children; the members only point at them.
// Thread rules: main thread only.
#include <functional>

#include "frame/ZoScene.h"
#include "puzzle/GameManager.h"

class Board;
class ClearSpinePopup;
class GameStage;
class ClearWaterSpinePopup;
class FailPopup;
class GameOverPopup;
class GameStage;
class ItemBuyPopup;
class MissionPopup;
class PausePopup;
class RatePopup;
class ResultPopup;
class SpineHammer;
class TabButton;
class TabLayer;
class Tutorial;
class UseItem;

// Popup types of the play screen: the popup a covering popup (shop, purchase) hides and shows again.
enum ePOPUP_TYPE {
    POPUP_NONE = 0,
    POPUP_GAMEOVER = 1,
    POPUP_ITEMBUY = 2,
    POPUP_FAIL = 3,
};

class GameScene : public ZoScene {
public:
    static constexpr int kZController = 1;
    static constexpr int kZBar = 3;
    static constexpr int kZPopup = 10;
    static constexpr int kZItemBuyPopup = 11;
    static constexpr int kZHammer = 3;
    static constexpr int kLastLevel = 840;

    explicit GameScene(int type = SCENE_GAME, int argument = 0);
    ~GameScene() override;

    // Loads the shared assets, makes the controller and the bottom bar, opens behind the vignette,
    // starts the play music.
    void onEnterTransitionDidFinish() override;
    // Stops the music, then the base exit; frees the shared assets.
    void onExit() override;

    // ---- Base hooks ----
    // The base step first; then the first matching rung of the play screen's ladder. 1 when the
    // play screen handled (or swallowed) the key, 0 when the base took it.
    int keyBackClicked() override;
    // Types 1 game over, 2 booster purchase, 3 fail: that popup shown or hidden when it exists.
    void SetShowPopupType(int popupType, bool show) override;
    // The scene's counter, then the gold label of each purchase, fail and result popup.
    void UpdateShowGold(int gold) override;
    void ShowDailyPopup() override;
    void HideDailyPopup() override;
    void ReadyHomeBanner() override;
    void ReadyVideo() override;
    void ShowRewardVideo(int amount, int rewardKind) override;
    // Reward kind 3 with a result popup: its gold bar; kind 2 with a shop: the shop; else (0, 0).
    engine::Vec2 GetBgGoldPos() override;
    // The click sound plays with a sender even when the pause is refused.
    void ClickPause(engine::Ref* sender) override;

    // ---- Popup openers and closers (each closer takes its popup's result code) ----
    void ShowPausePopup(bool withSound);
    // 0 resume, 1 retry, 2 world map.
    void HidePausePopup(int code);
    void ShowMissionPopup();
    // The banner has ended: it goes and play starts.
    void HideMissionPopup();
    void ShowFailPopup(int failKind);
    // 1: a continue was bought; 0: the player gave up (the game-over popup follows).
    void HideFailPopup(int code);
    void ShowGameOverPopup();
    // 1 replay, 0 world map.
    void HideGameOverPopup(int code);
    void ShowResultPopup();
    // 0 world map, 1 next level, 2 replay.
    void HideResultPopup(int code);
    void ShowRatePopup();
    // 1 rate now, 0 not now.
    void HideRatePopup(int code);
    // Whether the tutorial opened.
    bool ShowTutorial();
    void ShowClearSpinePopup(bool secondJump);
    // The mascot has ended: the controller's clear goes on.
    void HideClearSpinePopup();
    void ShowClearWaterSpinePopup(std::function<void()> callback);
    void HideClearWaterSpinePopup();

    // ---- Other operations ----
    // A new controller for the level being played; the old one is destroyed first. Refused while
    // a scene change runs.
    void ClickReset();
    void ClickDaily(engine::Ref* sender);
    // A shop's free-gold bar is offered again (each new controller asks).
    void ShowShopRewardBtn();
    void LoadParticlePlistData();
    void CreateItemTab();

    // ---- Boosters ----
    // The tab bar's callback.
    void ClickTab(int tab, bool selected);
    // Asks for the target picker on stage for booster kind 0..2, or for the frog on frogBoard
    // (kind -1); the request is kept in useItemStage, useItemCell and useItemKind.
    void ShowUseItem(GameStage* stage, Board* frogBoard, int kind);
    void CancelUseItem(int kind);
    // The picker closes and every tab is deselected without sound.
    void HideUseItem();
    void ExecuteUseItem(int kind, Board* board);
    void ShowItemBuyPopup(int kind, int popupType);
    // A purchase was paid: the kind's count becomes 4, the gold falls by price, progress is saved.
    void BuyItem(int kind, int price);
    void HammerAni(const engine::Vec2& point);
    void UseItemAni(const engine::Vec2& point, const std::string& image);
    // Targets 4..6: the booster tabs; other targets leave pos and radius as they are.
    void GetUITutorialPostion(int target, engine::Vec2& pos, int& radius);

    // Fills each stage of every controller this scene creates (the level files when empty).
    GameManager::StageLoader stageLoader;

    GameManager* controller = nullptr;
    SpineHammer* m_pHammer = nullptr;
    UseItem* m_pUseItem = nullptr;
    ClearSpinePopup* m_pClearSpinePopup = nullptr;
    ClearWaterSpinePopup* m_pClearWaterSpinePopup = nullptr;
    ItemBuyPopup* m_pItemBuyPopup = nullptr;
    ResultPopup* m_pResultPopup = nullptr;
    RatePopup* m_pRatePopup = nullptr;
    FailPopup* m_pFailPopup = nullptr;
    GameOverPopup* m_pGameOverPopup = nullptr;
    MissionPopup* m_pMissionPopup = nullptr;
    PausePopup* m_pPausePopup = nullptr;
    Tutorial* m_pTutorial = nullptr;
    TabLayer* m_pTabLayer = nullptr;
    TabButton* m_pTabButtons[3] = {nullptr, nullptr, nullptr};
    GameStage* useItemStage = nullptr;  // the picker's stage; none while it is closed
    Board* useItemCell = nullptr;
    int useItemKind = 0;

private:
    // Replaces the play controller (the entrance makes the first one while its change still runs).
    void NewController();
    // The home banner goes, then the change to the world map.
    void ReturnToMap();
    bool IsPlaying() const;
};
