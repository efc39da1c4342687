// The play screen laid out by the screen's vertical centre C = (window height - 480) / 2: on a 2:3
// frame the 320 x 480 layout fills the window (C = 0); on a taller frame the board, the bottom
// bar, the tap picture and the booster lights rise by C and the top bar hangs from the top edge.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/DataMgr.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "support/GameTest.h"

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
                         testing::Values(FrameCase{"TwoByThree", 640, 960}, FrameCase{"NineBySixteen", 1080, 1920}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace
