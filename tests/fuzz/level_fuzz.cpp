// Feeds arbitrary text as a level file to the level reader and the stage set-up, twice: into a
// lone stage, and through a play controller that loads every stage the file names (the same text
// serves as each stage's file). Whatever the text, the load must end, the board must pass the
// consistency checker and every value must lie in the engine's ranges. Then the level is played for
// a bounded number of frames, a swap from the stage's own list at every idle turn, so a file that
// loads but cannot be played (a crash, a broken board after a move) is found as well.
//
// Input: the readable text of a level file (the seed corpus is the sample sources); the target
// scrambles it as the packer does before the game's loader reads it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/ScrambleParams.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/os/Env.h"
#include "engine/ui/AssetLog.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameLevel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/StageMission.h"
#include "puzzle/Swap.h"

namespace {

constexpr int kLevel = 1;
constexpr int kPlayFrames = 150;  // two and a half seconds: a move, its cascade and the next move

// Serves the level's stage files from memory; nothing else exists.
class LevelFilesEnv : public engine::EnvWrapper {
public:
    explicit LevelFilesEnv(engine::Env* target) : EnvWrapper(target) {}
    std::string file;

    static bool IsLevelFile(const std::string& path) { return path.find("/level/1") != std::string::npos; }

    engine::Status readFile(const std::string& path, std::string* bytes) override {
        bytes->clear();
        if (!IsLevelFile(path) || file.empty()) return engine::Status::NotFound(path);
        *bytes = file;
        return engine::Status::OK();
    }
    bool fileExists(const std::string& path) override { return IsLevelFile(path) && !file.empty(); }
    int64_t unixSeconds() override { return 1800000000; }
    std::string writableDir() override { return "/fuzz"; }
    std::string assetRoot() override { return "/fuzz-assets"; }
    // Damaged inputs are named on the error stream; millions of them would only slow the run.
    void writeError(const std::string&) override {}
};

std::unique_ptr<engine::Env> g_posix;
LevelFilesEnv* g_env = nullptr;
engine::Scene* g_scene = nullptr;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckStage(GameStage* stage) {
    Check(BoardInvariant::Check(stage, BoardCheck::Consistent).empty());
    Check(stage->moves >= 0 && stage->moves <= GameLevel::kMaxMoves);
    Check(stage->nextStageDir >= 0 && stage->nextStageDir <= 4);
    Check(stage->waterLevel <= 8);
    Check(stage->bagSize >= 0 && stage->bagSize <= 6 * GameLevel::kMaxColourWeight);
    Check(stage->mission->count >= 0 && stage->mission->count <= StageMission::kMaxGoals);
    for (int i = 0; i < 4; ++i) {
        int index = stage->mission->treasureGoalIndex[i];
        Check(index >= -1 && index < stage->mission->count);
    }
    Check(stage->mission->monkeyGoalIndex >= -1 && stage->mission->monkeyGoalIndex < stage->mission->count);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            Board* cell = stage->GetBoard(x, y);
            int panel = cell->GetPndType();
            Check(panel >= -1 && panel <= PANEL_CAKE_D);
            if (cell->panel)
                Check(cell->panel->strength >= 0 && cell->panel->strength <= GameLevel::kMaxStrength);
            Check(cell->GetPDType() >= -1 && cell->GetPDType() <= PIECE_BOTTLE);
            Check(cell->GetColorIndex() >= 0 && cell->GetColorIndex() <= 6);
            Check(cell->dropDir >= DROP_DOWN && cell->dropDir <= DROP_LEFT);
            Check(cell->GetShade() >= 0 && cell->GetShade() <= 3);
        }
    }
}

// Drags the first possible swap at an idle turn, as a player would.
void PlayFrames(GameManager* controller) {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
    for (int frame = 0; frame < kPlayFrames && controller->GetPlayState() != 7; ++frame) {
        // Without a play scene no mission banner opens the level: start it as the banner would.
        if (!controller->curStage && controller->turnStateType == GM_START_MATCH) controller->StartGame();
        GameStage* stage = controller->curStage;
        if (stage && controller->turnStateType == GM_IDLE && !stage->possibleSwaps.empty() &&
            input->isEnabled()) {
            const Swap* swap = stage->possibleSwaps.front();
            const engine::Vec2 from = stage->WorldPositionForBoard(&swap->first->pt);
            const engine::Vec2 to = stage->WorldPositionForBoard(&swap->second->pt);
            input->dispatchTouchBegan(0, from);
            input->dispatchTouchMoved(0, to);
            input->dispatchTouchEnded(0, to);
        }
        director->tick(1.0f / 60.0f);
        if (controller->curStage && controller->turnStateType == GM_IDLE)
            Check(BoardInvariant::Check(controller->curStage, BoardCheck::Consistent).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_posix = engine::newPosixEnv("/fuzz-assets", "/fuzz");
    g_env = new LevelFilesEnv(g_posix.get());
    engine::setEnv(g_env);
    engine::FileUtils::getInstance()->reset();
    engine::Director* director = engine::Director::getInstance();
    director->setView(engine::View::create("fuzz", engine::Size(640, 960)));
    g_scene = engine::Scene::create();
    director->runWithScene(g_scene);
    director->tick(1.0f / 60.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(text.data()),
                       reinterpret_cast<uint8_t*>(text.data()), text.size());
    g_env->file = text;
    // The fuzz root has no images: every view notes its picture as missing, input after input.
    engine::AssetLog::clear();

    // A lone stage: the reader and the set-up, without a controller.
    GameStage::sInitPanelDef();
    GameStage::sInitPieceDef();
    {
        auto* stage = new GameStage(0);
        g_scene->addChild(stage);
        stage->release();
        GameLevel reader(stage, kLevel, 0);
        CheckStage(stage);
        stage->removeFromParentAndCleanup(true);
    }
    GameStage::sDeletePanelDef();
    GameStage::sDeletePieceDef();

    // Through the controller: every stage the file names, at most four.
    auto* controller = new GameManager(nullptr, [](GameManager*, GameStage* stage, int, int index) {
        GameLevel reader(stage, kLevel, index);
    });
    g_scene->addChild(controller);
    controller->release();
    Check(controller->stageCount >= 1 && controller->stageCount <= 4);
    for (int i = 0; i < controller->stageCount; ++i) CheckStage(controller->stages[i]);
    Check(controller->totalMove >= 0 && controller->totalMove <= 4 * GameLevel::kMaxMoves);
    PlayFrames(controller);
    controller->removeFromParentAndCleanup(true);

    engine::Director::getInstance()->tick(1.0f / 60.0f);
    return 0;
}
