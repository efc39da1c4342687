// The controller's stages: loading them, the opening pan, the move from a cleared stage to the
// next, and the ends of a level (clear, fail, continue).
#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "play/GameScene.h"
#include "play/OceanWater.h"
#include "puzzle/GameLevel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/Gauge.h"
#include "puzzle/Mission.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"
#include "puzzle/StageMission.h"

namespace {

constexpr int kMaxStages = 4;
constexpr float kSlideTime = 0.5f;

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

// The level file's reader ends the stage's set-up, which reports back through EndLoadLevel.
void ReadLevelFile(GameManager*, GameStage* stage, int level, int index) {
    GameLevel reader(stage, level, index);
}

}  // namespace

// ---- Loading -------------------------------------------------------------------------------------

void GameManager::LoadLevel(int index, GameStage* previous) {
    if (stageCount >= kMaxStages || index < 0 || index >= kMaxStages) return;
    GameStage* stage = new GameStage(index);
    stages[index] = stage;
    stageCount += 1;
    engine::Vec2 at = previous ? previous->GetNextStagePos() : engine::Vec2(0.0f, 0.0f);
    stage->setPosition(at.x, at.y);
    puzzle::AdoptChild(stageContainer, stage, 0);
    stage->setVisible(false);
    if (stageLoader) {
        stageLoader(this, stage, puzzle::PlayLevel(), index);
    } else {
        ReadLevelFile(this, stage, puzzle::PlayLevel(), index);
    }
}

// A fourth stage that still names a next stage is the last one.
void GameManager::EndLoadLevel(GameStage* stage) {
    totalMove += stage->moves;
    for (int i = 0; i < 3; ++i) starScore[i] += stage->starScore[i];
    if (stage->nextStageDir != 0 && stageCount < kMaxStages) {
        LoadLevel(stage->stageIndex + 1, stage);
        return;
    }
    missionPanel->UpdateMission();
    movesLabel->setString(std::to_string(totalMove));
    gauge->InitGaugeScore(starScore);
    engine::Vec2 view = stage->GeMoveStagePos();
    stageContainer->setPosition(view.x, view.y);
    shownStage = stage->stageIndex;
    stage->setVisible(true);
    ChangeState(GM_STATE_START_MATCH::Instance());
}

// The pan starts on the last stage and slides back to the first, one stage at a time.
void GameManager::StartDivdeMove(float delay) {
    if (shownStage == 0) {
        if (scene) scene->ShowMissionPopup();
        return;
    }
    targetStage = shownStage - 1;
    GameStage* target = stages[targetStage];
    target->setVisible(true);
    stageContainer->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::MoveTo::create(kSlideTime, target->GeMoveStagePos()),
        Call([this] { EndDivdeMove(); })));
}

void GameManager::EndDivdeMove() {
    stages[shownStage]->setVisible(false);
    shownStage -= 1;
    StartDivdeMove(0.2f);
}

// Play starts once, from the opening of the level.
void GameManager::StartGame() {
    if (turnStateType != GM_START_MATCH || !stages[0]) return;
    curStage = stages[0];
    curStage->goalOverlay->setVisible(true);
    playPhase = PHASE_PLAYING;
    curStage->waitTime = 0.0f;
    ChangeState(GM_STATE_WAIT_STABLE::Instance());
}

// ---- Stage clear ---------------------------------------------------------------------------------

bool GameManager::IsBottleGoal() const { return curStage && curStage->mission->IsBottleMission(); }

void GameManager::ClearGameStage() {
    if (stageCount == shownStage + 1) {
        ChangeState(GM_STATE_CLEAR::Instance());
        return;
    }
    if (curStage) curStage->goalOverlay->setVisible(false);
    ChangeState(GM_STATE_CLEAR_GAME_STAGE::Instance());
}

// The water view's clear motion, then the clear-water overlay; a stage without a water view goes
// straight to the overlay.
void GameManager::ExecuteClearGameStage() {
    if (!IsBottleGoal() || !scene) {
        StartMoveGameStage();
        return;
    }
    engine::Handle<GameManager> self(this);
    GameScene* playScene = scene;
    AfterWaterClear([self, playScene] {
        if (!self.get()) return;
        playScene->ShowClearWaterSpinePopup([self, playScene] {
            playScene->HideClearWaterSpinePopup();
            if (GameManager* controller = self.get()) controller->StartMoveGameStage();
        });
    });
}

void GameManager::AfterWaterClear(const std::function<void()>& then) {
    OceanWater* water = curStage ? curStage->water : nullptr;
    if (water) {
        water->ShowClearMotion(then);
    } else {
        then();
    }
}

void GameManager::StartMoveGameStage() {
    curStage = nullptr;
    targetStage = shownStage + 1;
    GameStage* target = stages[targetStage];
    target->setVisible(true);
    stageContainer->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideTime, target->GeMoveStagePos()), Call([this] { EndMoveGameStage(); })));
}

// Moves, score and stars carry over; each stage keeps its own goals, bag and settings.
void GameManager::EndMoveGameStage() {
    stages[shownStage]->setVisible(false);
    shownStage = targetStage;
    curStage = stages[shownStage];
    curStage->goalOverlay->setVisible(true);
    curStage->waitTime = 0.0f;
    ChangeState(GM_STATE_WAIT_STABLE::Instance());
}

// ---- Level end -----------------------------------------------------------------------------------

void GameManager::ExecuteClear() {
    if (celebrated) {
        ClearEvent();
        return;
    }
    playPhase = PHASE_CLEAR;
    if (!scene) return;
    if (!IsBottleGoal()) {
        scene->ShowClearSpinePopup(false);
        return;
    }
    GameScene* playScene = scene;
    engine::Handle<GameManager> self(this);
    AfterWaterClear([self, playScene] {
        GameManager* gm = self.get();
        if (!gm) return;
        playScene->ShowClearWaterSpinePopup([playScene] { playScene->HideClearWaterSpinePopup(); });
        gm->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), Call([self] {
                                                   GameManager* controller = self.get();
                                                   if (controller && controller->scene) {
                                                       controller->scene->ShowClearSpinePopup(true);
                                                   }
                                               })));
    });
}

void GameManager::ExcuteFail() {
    playPhase = PHASE_ENDED;
    switch (failKind) {
        case FAIL_NO_SWAP:
        case FAIL_NO_MOVES:
        case FAIL_MONKEY:
            if (scene) scene->ShowFailPopup(failKind);
            break;
        case FAIL_TIME_BOMB:
            if (curStage) curStage->StartExplosion();
            break;
        default:
            break;
    }
}

// Moves are added only when none are left (a time-bomb or monkey fail keeps its moves).
void GameManager::ContinueGame() {
    if (usedMove >= totalMove) {
        totalMove += 5;
        OnChangeRemainMove(totalMove - usedMove, false);
    }
    if (!curStage) return;
    curStage->ContinueGame();
    s_iContinueCount += 1;
    playPhase = PHASE_PLAYING;
    curStage->waitTime = 0.0f;
    ChangeState(GM_STATE_WAIT_STABLE::Instance());
}
