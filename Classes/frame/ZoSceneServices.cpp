// The base scene's shared services: the gold counter, popups, backdrop and loading image,
// particles and kept frames, rewarded videos and their coins, and the cloud apply.
#include <string>

#include "data/DataMgr.h"
#include "data/Saturate.h"
#include "data/json98.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Handle.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/BezierCoin.h"
#include "frame/ParticleManager.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/DailyBtn.h"
#include "meta/DailyPopup.h"
#include "meta/MessagePopup.h"
#include "meta/QuitPopup.h"
#include "meta/ShopPopup.h"
#include "services/SdkBoxMgr.h"

namespace {

// Removes a child that a caller up the stack may still be using: it lives until the end of the
// frame (the back key reaches popups through the scene, whose guard does not cover them).
void RemoveKeepingAlive(engine::Node* node) {
    // The autorelease pays back the retain, so the count comes out even; in between, the extra
    // reference outlasts the one the parent drops.
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

// The scene's popup in `slot`, made with this scene and added at z on first use.
template <class Popup>
Popup* PopupOnce(ZoScene* scene, Popup*& slot, int z) {
    // `slot` refers to the scene's own member, so filling it here is what later calls find. After
    // the release the scene's child list holds the remaining reference. A popup that was merely
    // hidden is used again; one whose member was nulled is built anew.
    if (!slot) {
        slot = new Popup(scene);
        scene->addChild(slot, z);
        slot->release();
    }
    return slot;
}

// The scheduler target of the loading image's delayed hide: not a node, so it outlives scenes.
char s_cLoadingTimerTarget;
// Raised for each hide, so overlapping hides get separate timers under the one target.
unsigned s_uLoadingTimerKey = 0;

}  // namespace

// ---- Gold counter ----

void ZoScene::updateScrollingNumber(int value) {
    // A slow count can report the same number on several frames; the label and the popups are then
    // left alone.
    if (value != m_iShowGold) UpdateShowGold(value);
}

void ZoScene::UpdateShowGold(int value) {
    m_iShowGold = value;
    if (m_pGoldLabel && g_pDataMgr) m_pGoldLabel->setString(g_pDataMgr->ConvertMoneyString(value));
    if (m_pShopPopup) m_pShopPopup->UpdateShowGold(value);
    if (m_pDailyPopup) m_pDailyPopup->UpdateShowGold(value);
}

void ZoScene::StartGoldActionScene(int amount, int soundId, std::function<void()> callback) {
    // Stopping the action also discards its closing CallFunc, which is why the waiting callback is
    // taken from m_fnGoldEnd and run by hand below.
    stopActionByTag(kTagGoldAction);
    // The count that was running would never reach its end step: its owner must not wait for ever.
    if (std::function<void()> replaced = std::move(m_fnGoldEnd)) {
        // Cleared before the call: the callback may start another count, which would otherwise
        // find the old end step here and run it a second time.
        m_fnGoldEnd = nullptr;
        replaced();
    }
    if (g_pSound) g_pSound->PlayList(soundId);

    // Starts from the number on screen, not from m_iGold, so a replaced count goes on without a
    // jump. With m_iGold 100, 40 shown and an amount of 50, it runs from 40 to 150.
    engine::FiniteTimeAction* count =
        ScrollingNumberAction::create(m_iShowGold, AddSaturated(m_iGold, amount), 0.3f);
    engine::Action* action = count;
    if (callback) {
        m_fnGoldEnd = std::move(callback);
        action = engine::Sequence::create(count, engine::CallFunc::create([this] {
                                              // Moved out and cleared before it runs, for the same
                                              // reason as above: the callback may itself call
                                              // StartGoldActionScene.
                                              std::function<void()> end = std::move(m_fnGoldEnd);
                                              m_fnGoldEnd = nullptr;
                                              if (end) end();
                                          }));
    }
    // The tag goes on the outermost action, the sequence if there is one, since that is what runs
    // on the scene and what stopActionByTag must find.
    action->setTag(kTagGoldAction);
    runAction(action);
    // m_iGold takes the full sum at once while m_iShowGold follows frame by frame, so a second
    // count started midway still aims at the right total.
    m_iGold = AddSaturated(m_iGold, amount);
}

// ---- Popups ----

void ZoScene::SetShowPopupType(int, bool) {}

void ZoScene::ShowShopPopup(int popupType) {
    PopupOnce(this, m_pShopPopup, kZShopPopup)->StartShow(popupType);
}

void ZoScene::HideShopPopup() {}

void ZoScene::ShowDailyPopup() { PopupOnce(this, m_pDailyPopup, kZDailyPopup)->StartShow(); }

void ZoScene::HideDailyPopup() {
    // The button is refreshed even when no daily popup is open.
    if (m_pDailyBtn && g_pDataMgr) m_pDailyBtn->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
    if (!m_pDailyPopup) return;
    DailyPopup* popup = m_pDailyPopup;
    // The member is nulled before the removal, so cleanup code that reaches the scene finds no
    // popup, and the next ShowDailyPopup builds a new one.
    m_pDailyPopup = nullptr;
    RemoveKeepingAlive(popup);
}

void ZoScene::ShowMessagePopup(int kind, int a, int b) {
    if (s_bChangeScene) return;
    PopupOnce(this, m_pMessagePopup, kZMessagePopup)->StartShow(kind, a, b);
}

void ZoScene::ShowQuitPopup() {
    PopupOnce(this, m_pQuitPopup, kZQuitPopup)->StartShow();
    ShowBgBlack(true, false);
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->ShowQuitBannerAd();
}

void ZoScene::HideMessagePopup(int) {}
void ZoScene::ReadyHomeBanner() {}
void ZoScene::ReadyVideo() {}
void ZoScene::GoogleSign(bool) {}
void ZoScene::UpdateLastSaveTime(int64_t) {}
void ZoScene::SaveCloud() {}
void ZoScene::SaveCloudFail() {}
void ZoScene::LoadCloud() {}
void ZoScene::LoadCloudFail(bool) {}
void ZoScene::ClickPause(engine::Ref*) {}
void ZoScene::CreateSafeAreaSprite() {}

engine::Vec2 ZoScene::GetBgGoldPos() { return engine::Vec2::ZERO; }

// ---- Backdrop and loading image ----

void ZoScene::ShowBgBlack(bool show, bool fade) {
    // A repeated call does not restart a fade. Hiding a backdrop that was never shown also ends
    // here, before the sprite is made.
    if (show == m_bShowBgBlack) return;
    if (!m_pBgBlack) {
        m_pBgBlack = engine::Sprite::create("bg/bg_black.png");
        // The flag is still unchanged at this point, so the next call tries to load the image
        // again.
        if (!m_pBgBlack) return;
        // The window size is used as the scale factor itself: each point of the image grows to the
        // size of the whole window.
        m_pBgBlack->setScale(g_WinSize.width, g_WinSize.height);
        m_pBgBlack->setPosition(g_WinCenter);
        addChild(m_pBgBlack, kZBgBlack);
    }
    m_bShowBgBlack = show;
    // A fade-out still running would end in its Hide and make a backdrop vanish that has just been
    // shown again.
    m_pBgBlack->stopAllActions();
    if (!fade) {
        m_pBgBlack->setVisible(show);
    } else if (show) {
        m_pBgBlack->setVisible(true);
        m_pBgBlack->setOpacity(0);
        m_pBgBlack->runAction(engine::FadeIn::create(0.5f));
    } else {
        m_pBgBlack->runAction(
            engine::Sequence::create(engine::FadeOut::create(0.5f), engine::Hide::create()));
    }
}

void ZoScene::ShowLoadingImg() {
    if (!m_pLoadingImg) {
        m_pLoadingImg = engine::Sprite::create("bg/loading.png");
        if (m_pLoadingImg) {
            m_pLoadingImg->setPosition(g_WinCenter);
            addChild(m_pLoadingImg, kZLoadingImg);
            // One turn takes 2 s. The spin starts once with the sprite; later calls just make it
            // visible again.
            m_pLoadingImg->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
        }
    }
    if (m_pLoadingImg) m_pLoadingImg->setVisible(true);
    // Input goes off for the whole game, even if the image could not be loaded, so each call needs
    // a HideLoadingImg after it. This is a switch, not a counter: the first hide to fire turns
    // input on again.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
}

void ZoScene::HideLoadingImg() {
    // On the scheduler, not on a scene: input must come back even if this scene goes meanwhile.
    engine::Handle<ZoScene> scene(this);
    // Interval 0, repeat 0 and delay 0.5 make this fire once, half a second from now.
    engine::Director::getInstance()->getScheduler()->schedule(
        [scene](float) {
            if (ZoScene* s = scene.get()) {
                if (s->m_pLoadingImg) s->m_pLoadingImg->setVisible(false);
            }
            engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        },
        &s_cLoadingTimerTarget, 0.0f, 0, 0.5f, false, "hide_loading_" + std::to_string(++s_uLoadingTimerKey));
}

// ---- Particles and frames ----

const engine::ValueMap& ZoScene::GetPlistData(const std::string& path) {
    // Made on demand, because derived scenes may ask for particles before
    // onEnterTransitionDidFinish has created the cache.
    if (!m_pParticleMgr) m_pParticleMgr = new ParticleManager();
    return m_pParticleMgr->GetPlistData(path);
}

engine::ParticleSystemQuad* ZoScene::StartParticle(const std::string& path) {
    const engine::ValueMap& dictionary = GetPlistData(path);
    const size_t slash = path.find_last_of('/');
    // The slash is kept: "particle/p_reward.plist" gives "particle/", and a path without a slash
    // gives "".
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(dictionary, folder);
    particle->setPositionType(engine::ParticleSystemQuad::PositionType::RELATIVE);
    particle->resetSystem();
    return particle;
}

void ZoScene::GetLoadSpriteFramesAddRefCount() {
    const std::map<std::string, engine::SpriteFrame*>& loaded =
        engine::SpriteFrameCache::getInstance()->getSpriteFrames();
    // The new references are taken before the old ones are released, so a frame in both sets
    // cannot drop to zero in between.
    for (const auto& entry : loaded) entry.second->retain();
    ReleaseKeptFrames();
    m_mapSpriteFrames = loaded;
}

void ZoScene::ReleaseKeptFrames() {
    std::map<std::string, engine::SpriteFrame*> kept;
    // The member is emptied before the first release, so calling this again, from onExit and then
    // the destructor, releases nothing twice.
    kept.swap(m_mapSpriteFrames);
    for (const auto& entry : kept) entry.second->release();
}

// ---- Rewarded videos ----

void ZoScene::ShowRewardVideo(int amount, int kind) {
    // Stored before the video is requested, because OnRewardVideo takes no arguments and reads the
    // amount and the kind from here.
    m_iRewardGold = amount;
    m_iRewardType = kind;
    m_bRewardClosed = false;
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->ShowRewardedVideoAd();
}

void ZoScene::OnRewardVideo() {
    // The daily reward adds no gold at this point; it refreshes the button and opens its popup.
    // The other kinds are paid in ShowBezierCoin.
    if (m_iRewardType == 4) {
        if (m_pDailyBtn && g_pDataMgr) m_pDailyBtn->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
        if (!s_bChangeScene) ShowDailyPopup();
        return;
    }
    ShowBezierCoin();
}

void ZoScene::ShowBezierCoin() {
    if (m_pBezierCoin) return;  // one grant per video
    // A watched video always pays, also during a scene change; only the coins are skipped then.
    m_iGold = AddSaturated(m_iGold, m_iRewardGold);
    if (g_pDataMgr) {
        // Paid and saved before the coins fly, so the reward does not depend on the animation
        // reaching its end. m_iShowGold stays as it was.
        g_pDataMgr->AddGold(m_iRewardGold);
        g_pDataMgr->SaveDataJsonFile();
    }
    if (s_bChangeScene) return;
    GetPlistData("particle/p_reward.plist");
    // Integer division: a reward of 250 passes 25, and one of 95 passes 9.
    m_pBezierCoin = new BezierCoin(this, m_iRewardGold / 10);
    addChild(m_pBezierCoin, kZBezierCoin);
    m_pBezierCoin->release();
    // The video closed before its reward was reported: the coins start now.
    if (m_bRewardClosed) m_pBezierCoin->StartAni();
}

void ZoScene::StartBezierCoin() {
    if (m_pBezierCoin) {
        m_pBezierCoin->StartAni();
    } else {
        // Reward and close can arrive in either order. If the close is first, the flag is kept and
        // ShowBezierCoin starts the coins at once; if the reward is first, the overlay waits for
        // this call.
        m_bRewardClosed = true;
    }
}

void ZoScene::HideBezierCoin() {
    m_bRewardClosed = false;
    if (!m_pBezierCoin) return;
    BezierCoin* coins = m_pBezierCoin;
    // Nulling the pointer also lets the back key work again and allows the next video's grant, as
    // both test it.
    m_pBezierCoin = nullptr;
    RemoveKeepingAlive(coins);
}

// ---- Cloud ----

void ZoScene::ApplyLoadCloud() {
    if (!SdkBoxMgr::s_pSdkBoxMgr || !SdkBoxMgr::s_pJsonData) return;
    // The check comes before InitSaveData, so data that fails it leaves the current save
    // untouched. The map is opened in both cases, unless a scene change is already running.
    if (g_pDataMgr && g_pDataMgr->IsValidSaveData(*SdkBoxMgr::s_pJsonData)) {
        g_pDataMgr->InitSaveData();
        g_pDataMgr->LoadDataByJson(*SdkBoxMgr::s_pJsonData, false);
        g_pDataMgr->SaveDataJsonFile();
    }
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideHomeBannerAd();
    ChangeShadowScene(SCENE_MAP, 0);
}
