// The play screen painted by the software back end: in play, with the result popup and with the
// fail popup, each without a placeholder picture. With TOV_SHOTS_DIR set, each frame is also kept
// there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/raster/Rasterizer.h"
#include "engine/raster/SkeletonPainter.h"
#include "play/FailPopup.h"
#include "play/PlayScreenTest.h"
#include "play/ResultPopup.h"
#include "puzzle/Swap.h"
#include "support/PlayDriver.h"

namespace playtest {
namespace {

class PlayShots : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        engine::addSkeletonPainter(&raster);
    }
    // Paints the frame; checks no placeholder shows and the point is painted; keeps the PNG.
    void Shoot(const std::string& name, const engine::Vec2& painted) {
        step.tick();
        raster.paint(director());
        int placeholder = 0;
        for (uint32_t p : raster.frame().data)
            placeholder += (p & 0xFFFFFF) == (engine::packPixel(255, 0, 255, 255) & 0xFFFFFF);
        EXPECT_EQ(placeholder, 0) << name << ": a picture is missing";
        const engine::Color4B c = raster.colorAt(painted);
        EXPECT_FALSE(c.r == 0 && c.g == 0 && c.b == 0) << name << " has nothing at the popup";
        if (const char* dir = std::getenv("TOV_SHOTS_DIR")) {
            std::string error;
            EXPECT_TRUE(raster.saveFrame(std::string(dir) + "/" + name + ".png", &error)) << error;
        }
    }
    // A few moves as a player would make them.
    void PlayMoves(int moves) {
        ptest::PlayDriver driver(game());
        for (int i = 0; i < moves; ++i) ASSERT_TRUE(driver.PlayMove(900));
        ASSERT_TRUE(driver.WaitForTurn(900));
    }

    engine::Rasterizer raster;
};

TEST_F(PlayShots, ThePlayScreenInPlayWithItsResultAndItsFailPopup) {
    Open(9, 9);
    UntilIdle();
    PlayMoves(3);
    Shoot("play", engine::Vec2(160.0f, 240.0f));

    gm()->totalMove = gm()->usedMove + 60;
    ptest::PlayDriver driver(game());
    for (int f = 0; f < 60 * 60 * 3 && !game()->m_pResultPopup && !game()->m_pFailPopup; ++f) {
        if (Swap* swap = driver.ChooseSwap()) driver.Drag(swap->first, swap->second);
        driver.Frame();
    }
    ResultPopup* result = game()->m_pResultPopup;
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 8));
    step.runFor(0.5);
    Shoot("result", engine::Vec2(160.0f, 240.0f));

    Quit();
    Open(4, 4);
    UntilIdle();
    gm()->totalMove = gm()->usedMove + 2;
    PlayMoves(2);
    ASSERT_TRUE(RunUntil([this] { return game()->m_pFailPopup != nullptr; }, 600));
    step.runFor(0.6);
    Shoot("fail", engine::Vec2(160.0f, 240.0f));
}

}  // namespace
}  // namespace playtest
