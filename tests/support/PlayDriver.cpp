/*
 * Loads a scripted level into a play scene and plays it by stepping frames and injecting touches.
 * Play repeats PlayMove, which steps until the controller is idle or the level is over, picks a
 * swap and drags it. Stepping goes through Frame, whose running count is what Play measures its
 * cap against. Signature folds the state reached into one number, so that two runs can be
 * compared. HeadlessEngine sets up the Env, view and running scene that a driver needs, and takes
 * them down in an order that keeps the Env alive longest.
 */
#include "support/PlayDriver.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/os/Env.h"
#include "play/GameScene.h"
#include "play/ResultPopup.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/Mission.h"
#include "puzzle/StageMission.h"
#include "puzzle/Swap.h"
#include "support/BoardFixture.h"
#include "support/EngineTest.h"
#include "support/Inject.h"
#include "support/MemEnv.h"

namespace ptest {

namespace {

constexpr int kPlayScene = 1;

// FNV-1a over 32-bit values.
struct Fnv {
    uint64_t h = 1469598103934665603ULL;
    // Feeds all eight bytes, lowest first, whatever the byte order of the machine: add(258) feeds
    // 2, then 1, then six zeros.
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    }
};

}  // namespace

GameManager::StageLoader MakeScriptLoader(const LevelScript& level) {
    // The level is captured by copy, so the loader stays usable after the caller's script is gone.
    return [level](GameManager* controller, GameStage* stage, int, int index) {
        if (index >= 0 && index < static_cast<int>(level.stages.size())) {
            const StageScript& script = level.stages[index];
            // Seeding for each stage, before its board is applied, keeps what earlier stages drew
            // from rand from changing this one.
            srand(script.seed);
            BoardFixture::FromText(script.board).Apply(stage);
            stage->moves = script.moves;
            for (int i = 0; i < 3; ++i) stage->starScore[i] = script.starScore[i];
            stage->nextStageDir = script.nextStageDir;
            for (const GoalScript& goal : script.goals) {
                // The panel gets a goal only if the stage's mission took it, so a refused goal is
                // not shown.
                if (stage->mission->AddMission(goal.kind, goal.image, goal.target)) {
                    controller->missionPanel->AddMission(goal.kind, goal.image, goal.target);
                }
            }
        }
        // Runs for an index past the script's end too, so that load also completes, with the stage
        // left unfilled.
        controller->EndLoadLevel(stage);
    };
}

// ---- PlayDriver ----------------------------------------------------------------------------------

PlayDriver::PlayDriver(engine::Node* host, const LevelScript& level) {
    // Diagonal refills alternate their first side: every play starts on the same side.
    Board::s_bRryRightFirst = true;
    // A scene change an earlier test left in flight (a failed load heads for the map) would make
    // the play scene refuse its reset and keep the controller it made with no level.
    ZoScene::s_bChangeScene = false;
    scene_ = new GameScene();
    scene_->init();
    // Set before the scene joins the host and before ClickReset, so the loader is in place
    // whichever of them makes the controller.
    scene_->stageLoader = MakeScriptLoader(level);
    host->addChild(scene_, kPlayScene);
    scene_->release();
    if (!scene_->controller) scene_->ClickReset();
}

PlayDriver::PlayDriver(GameScene* running) : scene_(running), ownsScene_(false) {
    Board::s_bRryRightFirst = true;
}

PlayDriver::~PlayDriver() {
    if (scene_ && ownsScene_) scene_->removeFromParentAndCleanup(true);
}

GameManager* PlayDriver::controller() const { return scene_->controller; }

GameStage* PlayDriver::stage() const {
    GameManager* gm = controller();
    if (!gm) return nullptr;
    return gm->curStage ? gm->curStage : gm->stages[0];
}

void PlayDriver::Frame() {
    step_.tick();
    // Counted before the hook runs, so afterFrame sees a total that includes the frame just
    // stepped.
    frames += 1;
    if (afterFrame) afterFrame();
}

bool PlayDriver::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds costs none. The test after
        // the loop covers the last frame stepped.
        if (pred()) return true;
        Frame();
    }
    return pred();
}

bool PlayDriver::Ended() const {
    GameManager* gm = controller();
    // A missing controller counts as ended. WaitForTurn relies on this: it uses the controller
    // only after Ended() has returned false.
    return !gm || gm->GetPlayState() == PHASE_ENDED;
}

bool PlayDriver::WaitForTurn(int maxFrames) {
    return RunUntil([this] { return Ended() || controller()->turnStateType == GM_IDLE; }, maxFrames);
}

Swap* PlayDriver::ChooseSwap() const {
    GameManager* gm = controller();
    if (!gm || gm->turnStateType != GM_IDLE || !gm->curStage) return nullptr;
    const std::vector<Swap*>& swaps = gm->curStage->possibleSwaps;
    for (Swap* swap : swaps) {
        if (!swap->combination) return swap;
    }
    return swaps.empty() ? nullptr : swaps.front();
}

void PlayDriver::Drag(Board* from, Board* to) {
    GameStage* owner = from->stage;
    // Both positions are worked out before the first touch, because touchBegan dispatches at once
    // and its handlers may change the board.
    const engine::Vec2 start = owner->WorldPositionForBoard(&from->pt);
    const engine::Vec2 end = owner->WorldPositionForBoard(&to->pt);
    touchBegan(0, start);
    touchMoved(0, end);
    touchEnded(0, end);
}

bool PlayDriver::PlayMove(int maxFrames) {
    // WaitForTurn also succeeds when the level is over, hence the second test.
    if (!WaitForTurn(maxFrames) || Ended()) return false;
    Swap* swap = ChooseSwap();
    if (!swap) return false;
    Drag(swap->first, swap->second);
    movesDragged += 1;
    return true;
}

PlayResult PlayDriver::Play(int maxFrames) {
    // frames runs on across calls, so the cap becomes an absolute frame: at frame 200, Play(600)
    // aims to stop by frame 800.
    const int last = frames + maxFrames;
    // Drags that the board takes without a frame passing (a refused swap): the play is stuck.
    constexpr int kStuckDrags = 100;
    int stuck = 0;
    int seen = frames;
    while (!Ended() && frames < last && stuck < kStuckDrags) {
        // Equal counts mean the previous pass stepped no frame. The first pass counts as one,
        // since seen starts equal to frames, so a board that takes drags without a frame passing
        // ends the loop after exactly 100 of them.
        stuck = frames == seen ? stuck + 1 : 0;
        seen = frames;
        if (!PlayMove(last - frames)) {
            if (Ended()) break;
            // No swap to take: let the machine go on (a shuffle, a pan) until the cap.
            if (frames < last) Frame();
        }
    }
    PlayResult result;
    GameManager* gm = controller();
    result.ended = Ended();
    result.cleared = scene_->m_pResultPopup != nullptr;
    result.failKind = gm ? gm->failKind : 0;
    result.usedMove = gm ? gm->usedMove : 0;
    result.totalMove = gm ? gm->totalMove : 0;
    result.score = gm ? gm->levelScore : 0;
    // This total and the next run from the driver's construction, not from the start of this call.
    result.frames = frames;
    result.moves = movesDragged;
    return result;
}

uint64_t PlayDriver::Signature() const {
    Fnv fnv;
    GameManager* gm = controller();
    // With no controller the hash is its bare starting value, so all such states compare equal.
    if (!gm) return fnv.h;
    for (int i = 0; i < gm->stageCount; ++i) {
        GameStage* s = gm->stages[i];
        // The order of the adds is part of the result; moving or inserting one changes the
        // signatures, so stored values would no longer match.
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                Board* cell = s->cells[x][y];
                fnv.add(cell->GetPndType());
                fnv.add(cell->panel ? cell->panel->strength : 0);
                fnv.add(cell->GetPDType());
                fnv.add(cell->GetColorIndex());
                fnv.add(cell->GetShade());
            }
        }
    }
    fnv.add(gm->levelScore);
    fnv.add(gm->usedMove);
    fnv.add(gm->totalMove);
    fnv.add(gm->failKind);
    fnv.add(gm->turnStateType);
    fnv.add(gm->GetPlayState());
    return fnv.h;
}

// ---- HeadlessEngine ------------------------------------------------------------------------------

HeadlessEngine::HeadlessEngine() : env_(std::make_unique<MemEnv>()) {
    env_->overlayAssets(TOV_ASSET_DIR);
    engine::setEnv(env_.get());
    clockListener_ = addTickListener([this, elapsed = 0.0, micros = int64_t(0)](double dt) mutable {
        elapsed += dt;
        // Rounds the running total, not each tick, so errors do not pile up. At 1/60 s the clock
        // moves 16667, 16666, then 16667 microseconds, 50000 in all.
        const int64_t now = std::llround(elapsed * 1e6);
        env_->clock().advanceMicros(now - micros);
        micros = now;
    });
    resetEngineState();
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frameSize(640, 960);
    engine::View* view = engine::View::create("headless", frameSize);
    director->setView(view);
    director->setContentScaleFactor(engine::kContentScale);
    view->setDesignResolutionSize(engine::kDesignWidth, engine::kDesignHeight, engine::fitRuleFor(frameSize));
    engine::Scene* blank = engine::Scene::create();
    director->runWithScene(blank);
    // One tick on a temporary Stepper, so callers get a scene that has already been through a
    // frame.
    Stepper().tick();
    scene_ = blank;
}

HeadlessEngine::~HeadlessEngine() {
    // The engine is reset while the Env is still installed. env_ is freed after this body, by
    // which time the engine no longer points at it.
    resetEngineState();
    removeTickListener(clockListener_);
    engine::setEnv(nullptr);
}

}  // namespace ptest
