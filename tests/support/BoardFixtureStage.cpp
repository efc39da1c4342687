/*
 * Gives tests a live stage built from fixture text and steps it through the drop phase, checking
 * the board's invariants on the way. SetUp puts a GameManager in the running scene, and Load must
 * then make a stage before any drop or check. RunDrop alternates drop passes with engine frames
 * until the counters reach zero.
 */
#include "support/BoardFixtureStage.h"

#include <cstdlib>

namespace ptest {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

// Each row starts one colour further on and the colours cycle through six, so cells side by side
// or above one another always differ.
const char* const kFullBoard = R"(
    1  2  3  4  5  6  1  2  3
    2  3  4  5  6  1  2  3  4
    3  4  5  6  1  2  3  4  5
    4  5  6  1  2  3  4  5  6
    5  6  1  2  3  4  5  6  1
    6  1  2  3  4  5  6  1  2
    1  2  3  4  5  6  1  2  3
    2  3  4  5  6  1  2  3  4
    3  4  5  6  1  2  3  4  5
)";

std::string SingleCellBoard(const std::string& token, int x, int y) {
    std::string text;
    for (int row = 8; row >= 0; --row) {
        for (int col = 0; col < 9; ++col) text += (col == x && row == y ? token : std::string("#")) + " ";
        text += "\n";
    }
    return text;
}

std::string UniformBoard(const std::string& token) {
    std::string text;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) text += token + " ";
        text += "\n";
    }
    return text;
}

void StageTest::SetUp() {
    EngineTest::SetUp();
    // The flag is static and outlives the test, so it is saved here, fixed for repeatable runs,
    // and put back in TearDown.
    savedRightFirst_ = Board::s_bRryRightFirst;
    Board::s_bRryRightFirst = true;
    manager = new GameManager(nullptr);
    manager->SetPlayState(PHASE_PLAYING);
    scene()->addChild(manager);
    manager->release();
}

void StageTest::TearDown() {
    // The stage is a child of the manager and goes with it, so only the pointer is cleared.
    stage = nullptr;
    manager->removeFromParentAndCleanup(true);
    manager = nullptr;
    Board::s_bRryRightFirst = savedRightFirst_;
    EngineTest::TearDown();
}

GameStage* StageTest::Load(const std::string& text, unsigned seed) {
    if (stage) stage->removeFromParentAndCleanup(true);
    stage = new GameStage(0);
    manager->addChild(stage);
    stage->release();
    manager->curStage = stage;
    srand(seed);
    BoardFixture::FromText(text).Apply(stage);
    ExpectConsistent();
    return stage;
}

void StageTest::Frame() { step.tick(); }

void StageTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Tests pred before each frame and once after the last, so a condition that already holds costs no
// frame.
bool StageTest::FramesUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frame();
    }
    return pred();
}

void StageTest::BeginDrop() {
    stage->BeginDropPhase();
    GameManager::s_iDropCount = 0;
    dropFrames = 0;
}

void StageTest::DropPass() { stage->DropPass(); }

bool StageTest::RunDrop(int maxFrames) {
    BeginDrop();
    for (; dropFrames < maxFrames; ++dropFrames) {
        DropPass();
        ExpectConsistent();
        bool atRest = stage->unstableCount == 0 && stage->needDropCount == 0;
        // The small term absorbs float rounding: six frames make 0.1 s, so the earliest end is at
        // dropFrames 6, on the seventh pass.
        if (dropFrames * kFrame + 1e-6 >= 0.1 && atRest) {
            // However the pieces came, every one of them has landed in its cell.
            ExpectConsistent(BoardCheck::Landed);
            return true;
        }
        Frame();
    }
    ADD_FAILURE() << "the drop phase did not settle in " << maxFrames << " frames\n" << DumpBoard(stage);
    return false;
}

void StageTest::ExpectConsistent(BoardCheck level) {
    std::vector<std::string> faults = BoardInvariant::Check(stage, level);
    EXPECT_TRUE(faults.empty()) << BoardInvariant::Describe(faults) << DumpBoard(stage);
}

}  // namespace ptest
