#pragma once
// The play screen in its first form: it creates the play controller when its entrance has ended,
// hosts the mission banner and the clear celebrations whose ends the controller waits for, and
// records the fail, game-over and result popups it is asked for (their views come with the play
// screen's popups). The bottom bar, pause, boosters and the tutorial overlay come with them too.
//
// Scene type 5. It opens behind the vignette like every changed-to scene and takes the base
// back-key step.
//
// Ownership: the controller and the popups are children. Thread rules: main thread only.
#include <functional>
#include <string>

#include "frame/ZoScene.h"
#include "puzzle/GameManager.h"

class Board;
class ClearSpinePopup;
class GameStage;
class ClearWaterSpinePopup;
class MissionPopup;
class Tutorial;

class GameScene : public ZoScene {
public:
    explicit GameScene(int type = 5, int argument = 0);
    ~GameScene() override;

    void onEnterTransitionDidFinish() override;

    // A new controller for the level being played, replacing the current one.
    void ClickReset();

    void ShowMissionPopup();
    // The banner has ended: it goes and play starts.
    void HideMissionPopup();
    // The tutorial overlay comes with the play screen's tutorial: no step opens yet.
    bool ShowTutorial();
    void ShowClearSpinePopup(bool secondJump);
    // The mascot has ended: the controller's clear goes on.
    void HideClearSpinePopup();
    void ShowClearWaterSpinePopup(std::function<void()> callback);
    void HideClearWaterSpinePopup();
    void ShowFailPopup(int failKind);
    // 1: a continue was bought; 0: the player gave up.
    void HideFailPopup(int code);
    void ShowGameOverPopup();
    void ShowResultPopup();
    void ShowShopRewardBtn();
    // Opens the target picker on stage for booster kind 0..2, or for the frog on `cell` (kind -1).
    void ShowUseItem(GameStage* stage, Board* cell, int kind);
    // The booster pictures the stage asks for while it applies a booster.
    void HammerAni(const engine::Vec2& point);
    void UseItemAni(const engine::Vec2& point, const std::string& image);
    // Targets 4..6: the booster tabs; other targets leave pos and radius as they are.
    void GetUITutorialPostion(int target, engine::Vec2& pos, int& radius);

    // Fills each stage of every controller this scene creates (the level files when empty).
    GameManager::StageLoader stageLoader;

    GameManager* controller = nullptr;
    MissionPopup* m_pMissionPopup = nullptr;
    ClearSpinePopup* m_pClearSpinePopup = nullptr;
    ClearWaterSpinePopup* m_pClearWaterSpinePopup = nullptr;
    Tutorial* m_pTutorial = nullptr;

    // What the popups not built yet were asked to show.
    int failPopupKind = FAIL_NONE;
    bool gameOverShown = false;
    bool resultShown = false;
    int missionPopupsShown = 0;
    int clearPopupsShown = 0;
    GameStage* useItemStage = nullptr;  // the picker's stage; none while it is closed
    Board* useItemCell = nullptr;
    int useItemKind = 0;
};
