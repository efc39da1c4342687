/*
 * Plays the coin reward: a dimmed overlay blocks touches while coins burst out, follow their own
 * curves and fly to the scene's gold display. The coins and the particles are children of the
 * scene, while the overlay keeps the count and runs the sounds. StartAni launches everything once,
 * each coin reports to EndMove when it lands, and the last one asks the scene to hide the overlay.
 */
#include "frame/BezierCoin.h"

#include "data/DataMgr.h"
#include "data/PathData.h"
#include "data/Saturate.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Handle.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"

namespace {

constexpr const char* kRewardParticle = "particle/p_reward.plist";

// Path data for a scene without a data manager: every coin at full size, going nowhere.
const stBezierCoinData& DefaultCoinData() {
    // Static, because the overlay keeps a pointer to it for its whole life.
    static const stBezierCoinData data;
    return data;
}

engine::Vec2 CoinStart() { return engine::Vec2(160.0f, g_WinCenter.y - 80.0f); }

}  // namespace

BezierCoin::BezierCoin(ZoScene* scene, int goldPerCoin)
    : m_pScene(scene),
      m_pData(g_pDataMgr && g_pDataMgr->bezierCoin ? g_pDataMgr->bezierCoin.get() : &DefaultCoinData()),
      m_iGoldPerCoin(goldPerCoin) {
    init();
    engine::Sprite* dim = engine::Sprite::create("bg/bg_black.png");
    dim->setScale(320.0f, g_WinSize.height);
    dim->setPosition(g_WinCenter);
    dim->setOpacity(60);
    addChild(dim);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Together with a handler that accepts every touch, this keeps touches from reaching what lies
    // below the overlay.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void BezierCoin::StartAni() {
    if (m_bStarted) return;
    m_bStarted = true;
    if (g_pSound) g_pSound->PlayList(SOUND_BUY);
    // Counted before any coin starts, so EndMove reaches zero only at the last landing.
    m_iCoinCount += kCoins;

    engine::ParticleSystemQuad* burst = m_pScene->StartParticle(kRewardParticle);
    burst->setPosition(CoinStart());
    m_pScene->addChild(burst, ZoScene::kZBezierCoin);
    burst->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.8f), engine::RemoveSelf::create(true)));

    for (int i = 0; i < kCoins; ++i) {
        engine::Sprite* coin = engine::Sprite::create("popup/gold.png");
        coin->setPosition(CoinStart());
        m_pScene->addChild(coin, ZoScene::kZBezierCoin);
        StartMove(coin, i);
    }
}

void BezierCoin::StartMove(engine::Sprite* coin, int i) {
    using namespace engine;
    // The table holds percentages: 100 means full size.
    coin->setScale(static_cast<float>(m_pData->scale[i]) / 100.0f);
    coin->setOpacity(100);
    const Vec2 target = m_pScene->GetBgGoldPos() + Vec2(10.0f, 10.0f);
    const float* b = m_pData->bezier[i];
    BezierConfig path;
    path.endPosition = Vec2(b[stBezierCoinData::END_X], b[stBezierCoinData::END_Y]);
    path.controlPoint_1 = Vec2(b[stBezierCoinData::CTRL1_X], b[stBezierCoinData::CTRL1_Y]);
    path.controlPoint_2 = Vec2(b[stBezierCoinData::CTRL2_X], b[stBezierCoinData::CTRL2_Y]);

    // The overlay is looked up when a coin lands: it may be gone with its scene by then.
    Handle<BezierCoin> self(this);
    // The delays spread the coins out. Coin 0 lands after 0.1 + 0.3 + 0.6 = 1.0 s, and each
    // further coin 0.01 + 0.03 = 0.04 s later, so coin 5 lands at 1.2 s. The shorter scaling
    // inside the last step does not lengthen it.
    const float n = static_cast<float>(i);
    coin->runAction(Sequence::create(
        DelayTime::create(0.1f + 0.01f * n),
        Spawn::create(BezierBy::create(0.3f, path), FadeIn::create(0.3f)), DelayTime::create(0.03f * n),
        Spawn::create(EaseBounceOut::create(MoveTo::create(0.6f, target)), ScaleTo::create(0.4f, 1.2f)),
        CallFunc::create([self, coin] {
            if (BezierCoin* overlay = self.get()) overlay->EndMove(coin);
        })));
    // Every second coin gets a sound, 0.3 s before it lands. The overlay itself runs this action,
    // so capturing this is enough, unlike in the coin's callback.
    if (i % 2 == 0) {
        runAction(Sequence::create(DelayTime::create(0.7f + 0.04f * n),
                                   CallFunc::create([this] { PlaySoundGold(); })));
    }
}

void BezierCoin::EndMove(engine::Sprite* coin) {
    coin->removeFromParentAndCleanup(true);
    --m_iCoinCount;
    // The shown gold grows coin by coin, by m_iGoldPerCoin at each landing.
    m_pScene->UpdateShowGold(AddSaturated(m_pScene->m_iShowGold, m_iGoldPerCoin));
    // Kept as the last statement, so nothing here uses the overlay once the scene has been told to
    // hide it.
    if (m_iCoinCount == 0) m_pScene->HideBezierCoin();
}

void BezierCoin::PlaySoundGold() {
    if (g_pSound) g_pSound->PlayList(SOUND_GOLD);
}
