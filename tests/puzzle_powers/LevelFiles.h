#pragma once
// Level files for tests: JSON texts scrambled as the packer does and put among the test Env's
// assets, and a stage read from one.
#include <memory>
#include <string>

#include "data/ScrambleParams.h"
#include "play/GameScene.h"
#include "puzzle/GameLevel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "support/BoardFixtureStage.h"
#include "support/PlayDriver.h"

namespace powertest {

inline std::string ScrambledLevel(std::string text) {
    scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(text.data()),
                       reinterpret_cast<uint8_t*>(text.data()), text.size());
    return text;
}

// A board array of 81 copies of v.
inline std::string Fill(int v) {
    std::string s = "[";
    for (int i = 0; i < 81; ++i) s += (i ? "," : "") + std::to_string(v);
    return s + "]";
}

// A board array of 81 values: `fill` everywhere but `value` at cell id `at`.
inline std::string FillWith(int fill, int at, int value) {
    std::string s = "[";
    for (int i = 0; i < 81; ++i) s += (i ? "," : "") + std::to_string(i == at ? value : fill);
    return s + "]";
}

// Counts the failed loads while it lives.
struct FailedLoadCounter {
    FailedLoadCounter() {
        GameLevel::sSetLoadFailedHandler([this]() { ++count; });
    }
    ~FailedLoadCounter() { GameLevel::sSetLoadFailedHandler(nullptr); }
    FailedLoadCounter(const FailedLoadCounter&) = delete;
    FailedLoadCounter& operator=(const FailedLoadCounter&) = delete;
    int count = 0;
};

// A play scene on host whose controller reads level `level` from the level files.
inline std::unique_ptr<ptest::PlayDriver> OpenLevelFile(engine::Node* host, int level) {
    auto driver = std::make_unique<ptest::PlayDriver>(host, ptest::LevelScript{});
    driver->scene()->stageLoader = [level](GameManager*, GameStage* stage, int, int index) {
        GameLevel reader(stage, level, index);
    };
    driver->scene()->ClickReset();
    return driver;
}

class LevelTest : public ptest::StageTest {
protected:
    void PutLevel(const std::string& name, const std::string& json) {
        env().putFile("/assets/level/" + name + ".lv", ScrambledLevel(json));
    }

    // A new stage read from level `level`, stage `index` (put it first); the stage is current.
    GameStage* Read(int level, int index = 0) {
        if (stage) stage->removeFromParentAndCleanup(true);
        stage = new GameStage(index);
        manager->addChild(stage);
        stage->release();
        manager->curStage = stage;
        manager->SetPlayState(PHASE_LOADING);
        int before = failed.count;
        GameLevel reader(stage, level, index);
        loaded = failed.count == before;
        manager->SetPlayState(PHASE_PLAYING);
        return stage;
    }
    GameStage* ReadText(const std::string& json) {
        PutLevel("900", json);
        return Read(900);
    }

    FailedLoadCounter failed;
    bool loaded = false;
};

}  // namespace powertest
