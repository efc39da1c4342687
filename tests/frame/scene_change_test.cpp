// Scene changes: the guard, the closing and opening vignette and their timing, the scene each type
// builds, and what happens without an overlay.
#include <gtest/gtest.h>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/TextureCache.h"
#include "frame/GdprScene.h"
#include "frame/MainScene.h"
#include "frame/ScreenGlobals.h"
#include "frame/VignetteSprite.h"
#include "frame/ZoScene.h"
#include "meta/MapScene.h"
#include "play/GameScene.h"
#include "support/GameTest.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"
#include "support/UiQuery.h"

namespace {

// Checks the change from one scene to the next: ChangeShadowScene sets the guard s_bChangeScene
// and adds a closing vignette, whose callback swaps the scene. The new scene then opens with a
// vignette of its own, and the end of that clears the guard. Until then further requests are
// dropped, so a guard left set would block all later changes. SetUp starts from the title with its
// opening over. Timings are checked one frame before and at the moment they fall due, counting
// from a first step that takes no time.
class SceneChange : public ptest::GameTest {
protected:
    // The game on its title screen, the opening vignette over.
    void SetUp() override {
        GameTest::SetUp();
        LaunchToTitle();
    }
    // Gives the first vignette below the scene, or null when it has none.
    VignetteSprite* vignetteOn(engine::Node* scene) {
        std::vector<VignetteSprite*> all = ptest::findAll<VignetteSprite>(scene);
        return all.empty() ? nullptr : all.front();
    }
};

TEST_F(SceneChange, TwoRequestsInOneFrameMakeOneChange) {
    ZoScene* title = current();
    title->ChangeShadowScene(SCENE_MAP, 0);
    title->ChangeShadowScene(SCENE_GDPR, 0);  // dropped, not queued
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    EXPECT_EQ(ptest::findAll<VignetteSprite>(title).size(), 1u);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    // Time enough for a second change to show itself if the dropped request had been queued after
    // all.
    step.runFor(2.0);
    EXPECT_EQ(runningType(), SCENE_MAP);
}

TEST_F(SceneChange, TypesThatBuildNothingAreRefusedWithoutSettingTheGuard) {
    for (int type : {-1, 0, 1, 6, 99}) {
        SCOPED_TRACE(type);
        current()->ChangeShadowScene(type, 0);
        // A refusal has to come before the guard is set: with no change under way, nothing would
        // ever clear it.
        EXPECT_FALSE(ZoScene::s_bChangeScene);
        EXPECT_EQ(vignetteOn(current()), nullptr);
    }
}

// Calls ChangeScene directly, without the vignette. The new scene is current as soon as the call
// returns but starts running only with the next tick, so code in between must not take the current
// scene for the running one.
TEST_F(SceneChange, EachTypeBuildsItsSceneWhichBecomesCurrentBeforeItRuns) {
    struct Case {
        int type;
        bool (*is)(ZoScene*);
    };
    const Case cases[] = {
        {SCENE_GDPR, [](ZoScene* s) { return dynamic_cast<GdprScene*>(s) != nullptr; }},
        {SCENE_MAIN, [](ZoScene* s) { return dynamic_cast<MainScene*>(s) != nullptr; }},
        {SCENE_MAP, [](ZoScene* s) { return dynamic_cast<MapScene*>(s) != nullptr; }},
        {SCENE_GAME, [](ZoScene* s) { return dynamic_cast<GameScene*>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ptest::sceneTypeName(c.type));
        ZoScene* before = current();
        before->ChangeScene(c.type, 0);
        // Stops the test if no scene was built, as the lines below would otherwise judge the old
        // one.
        ASSERT_NE(current(), before);
        EXPECT_TRUE(c.is(current()));
        EXPECT_EQ(current()->m_iSceneParam, 0);
        EXPECT_FALSE(current()->isRunning());
        step.tick();
        EXPECT_EQ(running(), current());
        ZoScene::s_bChangeScene = true;  // as ChangeShadowScene leaves it
        ASSERT_TRUE(runUntilSceneReady(c.type, 120));
    }
}

TEST_F(SceneChange, TheClosingVignetteChangesAfterPointSevenSecondsAndTheOpeningClearsTheGuard) {
    ZoScene* title = current();
    title->ChangeShadowScene(SCENE_MAP, 0);
    VignetteSprite* closing = vignetteOn(title);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->getLocalZOrder(), ZoScene::kZVignette);
    EXPECT_EQ(closing->getPosition(), g_WinCenter);
    EXPECT_EQ(closing->getContentSize(), g_WinSize);
    EXPECT_TRUE(closing->isTiled());

    // 0.4 s to -2, 0.2 s to -10, a 0.1 s pause, then the change. The first step takes no time.
    step.tick();
    EXPECT_FLOAT_EQ(ptest::uniformFloat(closing, "radius"), 0.7f);
    step.runFor(0.4);
    EXPECT_NEAR(ptest::uniformFloat(closing, "radius"), -2.0f, 1e-4);
    step.runFor(0.2);
    EXPECT_NEAR(ptest::uniformFloat(closing, "radius"), -10.0f, 1e-4);
    // Up to here 0.4 + 0.2 + 0.1 s less one frame have passed, so the title must still be current.
    step.runFor(0.1 - 1.0 / 60);
    EXPECT_EQ(current(), title);
    step.tick();  // the callback: the map is built and swapped in at this frame's end
    EXPECT_EQ(runningType(), SCENE_MAP);
    // The guard stays set across the swap, which keeps requests out while the new scene opens.
    EXPECT_TRUE(ZoScene::s_bChangeScene);

    ZoScene* map = running();
    VignetteSprite* opening = vignetteOn(map);
    ASSERT_NE(opening, nullptr);
    step.tick();
    EXPECT_FLOAT_EQ(ptest::uniformFloat(opening, "radius"), -10.0f);
    // 0.1 s pause, 0.2 s to -2, 0.4 s to 0.7, then the guard clears.
    step.runFor(0.3);
    EXPECT_NEAR(ptest::uniformFloat(opening, "radius"), -2.0f, 1e-4);
    // One frame short of the full 0.7 s, so the guard must still be set. The next tick clears it.
    step.runFor(0.4 - 1.0 / 60);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    step.tick();
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    step.tick();
    EXPECT_EQ(vignetteOn(map), nullptr) << "the overlay removes itself";
}

TEST_F(SceneChange, TheClosingPauseIsFixedAndTheOpeningPauseIsTheDelay) {
    bool called = false;
    VignetteSprite* closing = VignetteSprite::create(g_WinSize);
    current()->addChild(closing, ZoScene::kZVignette);
    closing->SetStageShadow([&] { called = true; }, 5.0f);
    step.tick();
    step.runFor(0.7 - 1.0 / 60);
    EXPECT_FALSE(called);
    step.tick();
    EXPECT_TRUE(called);

    // Set by hand, because no change is running here and the opening needs a guard to clear.
    ZoScene::s_bChangeScene = true;
    VignetteSprite* opening = VignetteSprite::create(g_WinSize);
    current()->addChild(opening, ZoScene::kZVignette);
    opening->SetStageShadow(nullptr, 5.0f);
    step.tick();
    step.runFor(5.6 - 1.0 / 60);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    step.tick();
    EXPECT_FALSE(ZoScene::s_bChangeScene);
}

TEST_F(SceneChange, ResolutionIsTheWindowInPixels) {
    VignetteSprite* v = VignetteSprite::create(g_WinSize);
    current()->addChild(v);
    v->setResolution(1.0f);
    EXPECT_EQ(v->resolution, engine::Size(640, 960));
    // The factor scales the pixel size: half of 640 by 960 is 320 by 480.
    v->setResolution(0.5f);
    EXPECT_EQ(v->resolution, engine::Size(320, 480));
}

TEST_F(SceneChange, ALostGraphicsContextReloadsTheShaderAndTheIrisGoesOn) {
    current()->ChangeShadowScene(SCENE_MAP, 0);
    VignetteSprite* closing = vignetteOn(current());
    ASSERT_NE(closing, nullptr);
    step.tick();
    // Half of the first 0.4 s, which places the radius somewhere between 0.7 and -2 when the
    // context is lost.
    step.runFor(0.2);
    engine::ProgramState* before = closing->getProgramState();
    ASSERT_NE(before, nullptr);
    closing->setProgramState(nullptr);  // what a lost context leaves
    ptest::fireRendererRecreated();
    ASSERT_NE(closing->getProgramState(), nullptr);
    EXPECT_EQ(closing->getProgramState()->getProgram()->getVertexFile(), "shaders/vignette.vsh");
    step.tick();
    // A radius still inside that range shows that the animation kept its place and was not started
    // again from 0.7 by the reload.
    const float radius = ptest::uniformFloat(closing, "radius");
    EXPECT_LT(radius, 0.7f);
    EXPECT_GT(radius, -2.0f);
    // The change has to finish as well, since the callback that swaps the scene hangs on this same
    // animation.
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP, 120));
}

TEST_F(SceneChange, WithoutTheOverlayImageTheChangeStillHappensAndClears) {
    // The packaged manifest and folder without the overlay's image, which is then missing.
    env().hideOverlayFile(env().assetRoot() + "/bg/bg_vignette.png");
    std::string manifest = engine::FileUtils::getInstance()->getStringFromFile("manifest.txt");
    const size_t line = manifest.find("bg/bg_vignette.png");
    ASSERT_NE(line, std::string::npos);
    // Cuts the entry up to its line break. If it is the last line and has none, the count is huge
    // and erase stops at the end of the text.
    manifest.erase(line, manifest.find('\n', line) - line);
    env().putFile(env().assetRoot() + "/manifest.txt", manifest);
    // The file lookup and the textures both remember earlier results. Without these two calls the
    // image already loaded for the title could still be found.
    engine::FileUtils::getInstance()->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AssetPolicy::strict({engine::AssetKind::IMAGE});
    ASSERT_EQ(VignetteSprite::create(g_WinSize), nullptr);

    current()->ChangeShadowScene(SCENE_GDPR, 0);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    // A single tick is enough: with no vignette there is no 0.7 s to wait for.
    step.tick();
    EXPECT_EQ(runningType(), SCENE_GDPR);
    EXPECT_FALSE(ZoScene::s_bChangeScene) << "no opening overlay: the guard clears at once";
    // The policy is set for the whole process, so it is put back for the tests that follow.
    engine::AssetPolicy::lenient();
}

TEST_F(SceneChange, TheEntranceSetsTheTimeScaleBackAndReadsTheGold) {
    // A speed left over from the old scene. The new one must return it to 1, or its own actions
    // would run twice as fast.
    director()->getScheduler()->setTimeScale(2.0f);
    g_pDataMgr->gold = 345;
    current()->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
    EXPECT_EQ(current()->m_iGold, 345);
    EXPECT_EQ(current()->m_iShowGold, 345);
}

TEST_F(SceneChange, InputWorksAgainOnlyOnceTheOpeningHasEnded) {
    // The title's play button leads on; taps during the change do nothing.
    engine::Node* play = ptest::find(current(), "play");
    ASSERT_NE(play, nullptr);
    const engine::Vec2 at = play->convertToWorldSpace(
        engine::Vec2(play->getContentSize().width / 2, play->getContentSize().height / 2));
    ptest::tap(at);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    ZoScene* title = current();
    // The same spot again during the change: a second vignette here would mean that the button had
    // reacted twice.
    ptest::tap(at);
    EXPECT_EQ(ptest::findAll<VignetteSprite>(title).size(), 1u);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
}

}  // namespace

namespace {

class VignetteOnExactFit : public ptest::GameTest {};

// The frame is 3:4 and the design size 2:3, so the two axes are scaled differently: 1536 / 320 =
// 4.8 but 2048 / 480 is about 4.27. One common factor could not give both expected values.
TEST_F(VignetteOnExactFit, SendsTheFrameInPixelsThoughTheWindowIsTheDesignSize) {
    Launch(engine::Size(1536, 2048));
    step.tick();
    VignetteSprite* v = VignetteSprite::create(g_WinSize);
    current()->addChild(v);
    v->setResolution(1.0f);
    EXPECT_EQ(g_WinSize, engine::Size(320, 480));
    EXPECT_NEAR(v->resolution.width, 1536, 0.01);
    EXPECT_NEAR(v->resolution.height, 2048, 0.01);
    // The stored resolution reaches the shader's uniform only when a frame runs, so the value sent
    // is read after this tick.
    step.tick();
    const engine::Vec2 sent = ptest::uniformVec2(v, "resolution");
    EXPECT_NEAR(sent.x, 1536, 0.01);
    EXPECT_NEAR(sent.y, 2048, 0.01);
}

}  // namespace
