// The play screen laid out by the screen's vertical centre C = (window height - 480) / 2: on a 2:3
// frame the 320 x 480 layout fills the window (C = 0); on a taller frame the board, the bottom
// bar, the tap picture and the booster lights rise by C and the top bar hangs from the top edge.
// The heads-up display is made of sized pictures and labels: the top bar spans the window, the
// goal panel and the gauge sit on it inside the screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/Gauge.h"
#include "puzzle/Mission.h"
#include "support/GameTest.h"
#include "support/SceneQuery.h"

namespace {

struct FrameCase {
    const char* name;
    float width, height;  // pixels
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

// The first node below root showing the picture `file`.
engine::Node* Picture(engine::Node* root, const std::string& file) {
    for (engine::Node* child : root->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if ((sprite && sprite->getResourceName() == file) || child->getName() == file) return child;
        if (engine::Node* below = Picture(child, file)) return below;
    }
    return nullptr;
}

class HudLayout : public ptest::GameTest, public testing::WithParamInterface<FrameCase> {
protected:
    // Level 1 on a frame of the case's size, its opening over.
    void SetUp() override {
        GameTest::SetUp();
        storeConsent(true, 4);
        Launch(engine::Size(GetParam().width, GetParam().height));
        ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
        g_pDataMgr->playLevel = 1;
        current()->ChangeShadowScene(SCENE_GAME, 0);
        ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
        gm = GameManager::s_pGM;
        ASSERT_NE(gm, nullptr);
        // Fixed width: 320 points across, the height follows the frame.
        windowHeight = GetParam().height * 320.0f / GetParam().width;
        centre = (windowHeight - 480.0f) / 2.0f;
    }
    float WorldY(const std::string& file) {
        engine::Node* node = Picture(gm, file);
        if (!node) {
            ADD_FAILURE() << "no " << file;
            return -1.0f;
        }
        return node->getParent()->convertToWorldSpace(node->getPosition()).y;
    }
    GameManager* gm = nullptr;
    float windowHeight = 0.0f;
    float centre = 0.0f;
};

TEST_P(HudLayout, TheBoardTheHudTheTapPictureAndTheBoosterLightsFollowTheVerticalCentre) {
    EXPECT_NEAR(gm->stages[0]->boardOrigin.y, centre + 50.0f, 0.01f);
    EXPECT_NEAR(WorldY("map/bg_middle.jpg"), centre + 23.0f, 0.01f);
    EXPECT_NEAR(WorldY("play/playbg_top.png"), windowHeight - 113.0f - centre, 0.01f);
    EXPECT_NEAR(WorldY("play/playbg_bottom.png"), centre + 48.0f, 0.01f);
    EXPECT_NEAR(WorldY("play/tap_en.png"), centre * 0.5f + 50.0f, 0.01f);

    gm->ShowMoveWarnning();
    EXPECT_NEAR(WorldY("play/move_warn.png"), windowHeight - centre - 132.0f, 0.01f);

    for (int booster = 4; booster <= 6; ++booster) {
        SCOPED_TRACE(booster);
        engine::Vec2 light;
        int radius = 0;
        gm->GetUITutorialPostion(booster, light, radius);
        EXPECT_NEAR(light.x, 62.0f * float(booster) - 87.0f, 0.01f);
        EXPECT_NEAR(light.y, centre * 0.5f + 22.0f, 0.01f);
        EXPECT_EQ(radius, 28);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, HudLayout,
                         testing::Values(FrameCase{"TwoByThree", 640, 960},
                                         FrameCase{"NineBySixteen", 1080, 1920}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace

namespace {

TEST_P(HudLayout, TheTopBarSpansTheWindowWithTheGoalPanelAndTheGaugeOnIt) {
    engine::Node* topBar = Picture(gm, "play/playbg_top.png");
    ASSERT_NE(topBar, nullptr);
    EXPECT_FLOAT_EQ(topBar->getContentSize().width, 320.0f);
    EXPECT_GT(topBar->getContentSize().height, 113.0f);  // reaches the top edge
    for (const char* file :
         {"map/bg_middle.jpg", "play/playbg_top.png", "play/playbg_bottom.png", "play/tap_en.png"}) {
        SCOPED_TRACE(file);
        auto* sprite = dynamic_cast<engine::Sprite*>(Picture(gm, file));
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->isPlaceholder());
    }

    // The goal panel's origin: 45 points in from the top bar's right end.
    const engine::Vec2 panel = gm->missionPanel->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(panel.x, 320.0f - 45.0f);
    EXPECT_NEAR(panel.y, windowHeight - 113.0f - centre + 35.0f, 0.01f);

    // The gauge at (98, 8) on the bar, its three marks between its start and the window's edge.
    EXPECT_EQ(gm->gauge->getParent(), topBar);
    EXPECT_EQ(gm->gauge->getPosition(), engine::Vec2(98.0f, 8.0f));
    const float barWidth = gm->gauge->bar->getContentSize().width;
    EXPECT_GT(barWidth, 0.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float x =
            gm->gauge->stars[i]->getParent()->convertToWorldSpace(gm->gauge->stars[i]->getPosition()).x;
        EXPECT_GT(x, 98.0f);
        EXPECT_LE(x, 320.0f);
    }
    EXPECT_NEAR(gm->gauge->stars[2]->getPositionX(), barWidth, 0.01f);
}

TEST_P(HudLayout, TheMovesAndLevelLabelsAreTheEngineLabelsTheHudNames) {
    engine::Label* moves = gm->movesLabel;
    EXPECT_EQ(moves->getLabelType(), engine::Label::Type::CHARMAP);
    EXPECT_EQ(moves->getCharMapFile(), "fonts/number.png");
    EXPECT_EQ(moves->getString(), std::to_string(gm->totalMove));
    EXPECT_EQ(moves->getPosition(), engine::Vec2(161.0f, 32.0f));
    // Cells of 29 x 40 pixels at content scale 2.
    EXPECT_FLOAT_EQ(moves->getContentSize().height, 20.0f);
    EXPECT_FLOAT_EQ(moves->getContentSize().width, 14.5f * float(moves->getStringLength()));

    engine::Label* level = nullptr;
    engine::Node* topBar = Picture(gm, "play/playbg_top.png");
    for (engine::Label* label : ptest::findAll<engine::Label>(topBar)) {
        if (label != moves && label->getParent() == topBar) level = label;  // not a goal's count
    }
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "1");
    EXPECT_EQ(level->getLabelType(), engine::Label::Type::TTF);
    EXPECT_FLOAT_EQ(level->getFontSize(), 12.0f);
    EXPECT_EQ(level->getTextColor(), engine::Color4B(253, 231, 192, 255));
    EXPECT_EQ(level->getPosition(), engine::Vec2(56.0f, 8.0f));
}

TEST_P(HudLayout, ALitStarBurstsForEightTenthsOfASecond) {
    gm->gauge->OnAchieveStar(0);
    engine::Sprite* star = gm->gauge->stars[0];
    std::vector<engine::ParticleSystemQuad*> bursts = ptest::findAll<engine::ParticleSystemQuad>(star);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), engine::Vec2(10.0f, 10.0f));
    step.tick();
    step.runFor(0.8 - 2.0 / 60);
    EXPECT_EQ(ptest::findAll<engine::ParticleSystemQuad>(star).size(), 1u);
    step.runFor(3.0 / 60);
    EXPECT_TRUE(ptest::findAll<engine::ParticleSystemQuad>(star).empty());
}

}  // namespace
