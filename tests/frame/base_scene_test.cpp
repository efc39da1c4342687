// The base scene's shared services: the gold counter, backdrop, loading image, particles, kept
// frames and the cloud apply.
#include <gtest/gtest.h>

#include "WidgetTest.h"
#include "data/DataMgr.h"
#include "data/json98.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/ParticleManager.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "services/SdkBoxMgr.h"
#include "support/Inject.h"

namespace {

using engine::Vec2;

// The fixture adds nothing to WidgetTest and only names the suite. The tests read the scene's own
// fields directly and move time by hand through step, so an action has gone exactly as far as the
// ticks and runFor calls before a check.
class BaseScene : public frametest::WidgetTest {};

TEST_F(BaseScene, TheGoldCounterCountsToTheTargetAndShowsMoney) {
    ZoScene* s = screen();
    s->m_pGoldLabel = engine::Label::createWithSystemFont("", "Arial", 12);
    s->addChild(s->m_pGoldLabel);
    s->m_iGold = s->m_iShowGold = 900;
    int ended = 0;
    // The target moves at once and the shown number follows: 900 + 250 makes m_iGold 1150 right
    // after the call, while m_iShowGold climbs there through the tagged action.
    s->StartGoldActionScene(250, SOUND_GOLD, [&] { ++ended; });
    EXPECT_EQ(s->m_iGold, 1150);
    EXPECT_NE(s->getActionByTag(ZoScene::kTagGoldAction), nullptr);
    // A new action's first step takes no time, so one tick starts it and the 0.3 s after it are
    // its real running time. Without this tick the count could end a frame short.
    step.tick();
    step.runFor(0.3);
    EXPECT_EQ(s->m_iShowGold, 1150);
    EXPECT_EQ(s->m_pGoldLabel->getString(), "1,150");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/gold.ogg"), 1);
}

TEST_F(BaseScene, GoldCopiedFromAFullSaveCountsUpToItsTopWithoutWrapping) {
    ZoScene* s = screen();
    s->m_pGoldLabel = engine::Label::createWithSystemFont("", "Arial", 12);
    s->addChild(s->m_pGoldLabel);
    // Only 647 below the largest int. Adding 1000 would pass it by 353, so the target has to stop
    // at 2147483647; a plain int addition would overflow. A null end callback is accepted here as
    // well.
    s->m_iGold = s->m_iShowGold = 2147483000;
    s->StartGoldActionScene(1000, SOUND_GOLD, nullptr);
    EXPECT_EQ(s->m_iGold, 2147483647);
    step.tick();
    step.runFor(0.3);
    EXPECT_EQ(s->m_iShowGold, 2147483647);
    EXPECT_EQ(s->m_pGoldLabel->getString(), "2,147,483,647");
}

TEST_F(BaseScene, ANewCountReplacesARunningOneAndRunsItsEndAtOnce) {
    ZoScene* s = screen();
    s->m_iGold = s->m_iShowGold = 0;
    int firstEnded = 0, secondEnded = 0;
    s->StartGoldActionScene(100, SOUND_GOLD, [&] { ++firstEnded; });
    step.tick();
    step.runFor(0.15);
    // Taken in the middle of the count, so the exact value is not fixed; the test only needs it to
    // lie strictly between 0 and 100 to know that the first count is still running.
    const int shown = s->m_iShowGold;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    // The new amount is added to the target, not to the number on show: 100 + 50 gives 150, even
    // though fewer than 100 are shown at this moment.
    s->StartGoldActionScene(50, SOUND_GOLD, [&] { ++secondEnded; });
    EXPECT_EQ(firstEnded, 1) << "the replaced count's end step is not lost";
    EXPECT_EQ(s->m_iGold, 150);
    // The replacing action's first step takes no time, so the number must still be the one saved
    // above. A jump to the old target of 100 would show up here.
    step.tick();
    EXPECT_EQ(s->m_iShowGold, shown) << "counts on from the gold shown";
    step.runFor(0.3);
    EXPECT_EQ(s->m_iShowGold, 150);
    EXPECT_EQ(firstEnded, 1);
    EXPECT_EQ(secondEnded, 1);
}

TEST_F(BaseScene, TheBlackBackdropFadesOnceAndHidesAtOnce) {
    ZoScene* s = screen();
    // The first argument shows or hides, the second asks for a fade. A faded show begins at
    // opacity 0, which is checked before any frame runs.
    s->ShowBgBlack(true, true);
    ASSERT_NE(s->m_pBgBlack, nullptr);
    EXPECT_EQ(s->m_pBgBlack->getLocalZOrder(), ZoScene::kZBgBlack);
    EXPECT_EQ(s->m_pBgBlack->getPosition(), g_WinCenter);
    // The scale is the window size itself, so the backdrop depends on an image that is one unit
    // wide and high to cover the window exactly.
    EXPECT_FLOAT_EQ(s->m_pBgBlack->getScaleX(), g_WinSize.width);
    EXPECT_FLOAT_EQ(s->m_pBgBlack->getScaleY(), g_WinSize.height);
    EXPECT_EQ(s->m_pBgBlack->getOpacity(), 0);
    step.tick();
    step.runFor(0.25);
    s->ShowBgBlack(true, true);  // already showing: the fade goes on
    step.runFor(0.25);
    // 0.25 s before the second call and 0.25 s after it make up the whole fade of 0.5 s. Had that
    // call started the fade again, the opacity would be only about half here.
    EXPECT_EQ(s->m_pBgBlack->getOpacity(), 255);
    s->ShowBgBlack(false, false);
    EXPECT_FALSE(s->m_pBgBlack->isVisible());
    EXPECT_EQ(s->m_pBgBlack->getOpacity(), 255) << "without a fade the opacity stays";

    s->ShowBgBlack(true, false);
    s->ShowBgBlack(false, true);
    // A faded hide keeps the node visible while its opacity falls and clears the flag only at the
    // end; hiding it first would make the fade invisible.
    EXPECT_TRUE(s->m_pBgBlack->isVisible());
    step.tick();
    step.runFor(0.5);
    EXPECT_FALSE(s->m_pBgBlack->isVisible());
}

TEST_F(BaseScene, TheLoadingImageBlocksInputUntilHalfASecondAfterItsHide) {
    ZoScene* s = screen();
    s->ShowLoadingImg();
    ASSERT_NE(s->m_pLoadingImg, nullptr);
    EXPECT_EQ(s->m_pLoadingImg->getLocalZOrder(), ZoScene::kZLoadingImg);
    // The block turns off the whole event dispatcher, not just this scene's listeners. Whoever
    // hides the image must therefore make sure the dispatcher is turned on again, or no later
    // scene gets a touch.
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    step.tick();
    step.runFor(1.0);
    // The image turns half a circle per second; the tolerance of one degree absorbs the frame
    // steps.
    EXPECT_NEAR(s->m_pLoadingImg->getRotation(), 180.0f, 1.0f);
    s->HideLoadingImg();
    // Stops one frame before the half second is over, so the next tick is the first that may give
    // input back. The image has to disappear by that same frame.
    step.runFor(0.5 - 1.0 / 60);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    step.tick();
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(s->m_pLoadingImg->isVisible());
}

TEST_F(BaseScene, InputComesBackEvenWhenTheSceneThatHidTheImageIsGone) {
    ZoScene* s = screen();
    s->ShowLoadingImg();
    s->HideLoadingImg();
    // The scene that started the half second's wait is replaced before the wait is over. The wait
    // therefore cannot depend on that scene staying alive, or the dispatcher would remain
    // disabled.
    s->ChangeScene(SCENE_MAP, 0);
    step.tick();
    ASSERT_EQ(runningType(), SCENE_MAP);
    step.runFor(0.5);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(BaseScene, ParticlesComeFromTheScenesCacheWithTheirFolder) {
    env().putFile(env().assetRoot() + "/particle/p_test.plist",
                  "<plist><dict><key>duration</key><real>0.5</real><key>textureFileName</key>"
                  "<string>dot.png</string></dict></plist>");
    ZoScene* s = screen();
    engine::ParticleSystemQuad* p = s->StartParticle("particle/p_test.plist");
    ASSERT_NE(p, nullptr);
    // The system comes back without a parent: the caller decides where to add it.
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(p->getPositionType(), engine::ParticleSystemQuad::PositionType::RELATIVE);
    EXPECT_TRUE(p->isActive());
    // The list names just "dot.png"; the folder of the list's own path is put in front, so the
    // texture is looked for beside the list.
    EXPECT_EQ(p->getTextureFileName(), "particle/dot.png");
    const engine::ValueMap* first = &s->GetPlistData("particle/p_test.plist");
    // The file is overwritten with an empty list. If the scene read it again, the map would come
    // back empty; the same address with its contents intact shows that the first reading is kept.
    env().putFile(env().assetRoot() + "/particle/p_test.plist", "<plist><dict/></plist>");
    EXPECT_EQ(&s->GetPlistData("particle/p_test.plist"), first) << "read once";
    EXPECT_FALSE(first->empty());
    // The path text is the key and is not normalised. StartParticle and the plain spelling share
    // one entry, and the doubled slash adds a second for the same file.
    s->GetPlistData("particle//p_test.plist");
    EXPECT_EQ(s->m_pParticleMgr->GetCount(), 2u) << "two spellings, two entries";

    // No folder in the path: the top folder. A missing list gives an inert system, not null.
    engine::ParticleSystemQuad* top = s->StartParticle("p_none.plist");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getTextureFolder(), "");
    EXPECT_TRUE(top->isInert());
}

TEST_F(BaseScene, KeptFramesLiveWithTheScene) {
    env().putFile(env().assetRoot() + "/fx/k.plist",
                  "<plist><dict><key>frames</key><dict><key>k1.png</key><dict><key>frame</key>"
                  "<string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>"
                  "<key>textureFileName</key><string>k.png</string></dict></plist>");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("fx/k.plist");
    step.tick();  // the creation reference goes with the frame's end
    engine::SpriteFrame* frame = cache->getSpriteFrameByName("k1.png");
    ASSERT_NE(frame, nullptr);
    // The handle watches the frame without counting as a reference, so it can tell later whether
    // the frame is gone. The raw pointer must not be used after that.
    engine::Handle<engine::SpriteFrame> handle(frame);
    ZoScene* s = screen();
    s->GetLoadSpriteFramesAddRefCount();
    s->GetLoadSpriteFramesAddRefCount();  // a second copy replaces the first
    // One reference is the cache's and one the scene's. If the second call had added to the first
    // copy instead of replacing it, the count would be 3.
    EXPECT_EQ(frame->getReferenceCount(), 2u);
    // With the cache's reference dropped, the scene's copy is all that keeps the frame alive.
    cache->removeSpriteFramesFromFile("fx/k.plist");
    EXPECT_NE(handle.get(), nullptr);
    s->ChangeScene(SCENE_MAP, 0);
    step.tick();
    EXPECT_EQ(handle.get(), nullptr) << "released when the scene left";
}

TEST_F(BaseScene, ACloudDocumentIsAppliedOnlyWhenValidAndTheMapReloadsEitherWay) {
    ZoScene* s = screen();
    s->ApplyLoadCloud();  // no services: nothing at all
    EXPECT_FALSE(ZoScene::s_bChangeScene);

    SdkBoxMgr::sInitSdkBox(false);
    s->ApplyLoadCloud();  // no document: nothing either
    EXPECT_FALSE(ZoScene::s_bChangeScene);

    g_pDataMgr->gold = 5;
    // This document has gold but no level_state, which makes it invalid as a whole: its 70 must
    // not be taken over on its own.
    SdkBoxMgr::s_pJsonData = new json98::Json(json98::Json::parse("{\"gold\":{\"ori\":70}}"));
    s->ApplyLoadCloud();
    EXPECT_EQ(g_pDataMgr->gold, 5) << "no level_state: the local progress stays";
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));

    *SdkBoxMgr::s_pJsonData =
        json98::Json::parse("{\"level_state\":{\"unlock\":12,\"play\":3},\"gold\":{\"ori\":70}}");
    // The reload above has replaced the scene, so s is no longer usable and the running scene is
    // asked for afresh. The document itself was changed in place behind the same pointer.
    current()->ApplyLoadCloud();
    EXPECT_EQ(g_pDataMgr->gold, 70);
    EXPECT_EQ(g_pDataMgr->unlockLevel, 12);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    // A valid document also ends up in the progress file. The saves are settled first, so that the
    // check does not run ahead of the write.
    settleSaves();
    EXPECT_TRUE(env().getFile(DataMgr::sProgressFilePath()).has_value());
}

}  // namespace
