/*
 * Runs the world map screen: it builds the map, its buttons and flyers when the entering
 * transition ends, and covers the map while a popup is up. Popups are made on first use and then
 * hidden and shown again, except the cloud popup, which is rebuilt each time. Cloud requests go
 * through a small state, waiting, given up or idle, so that a timeout and a late answer are not
 * both reported. The cloud results are posted to the main thread and run only if this map is still
 * the current scene.
 */
#include "meta/MapScene.h"

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/ActionBtn.h"
#include "frame/AnimatePacker.h"
#include "frame/ScreenGlobals.h"
#include "frame/Singleton.h"
#include "frame/TimeCaps.h"
#include "frame/ZoSound.h"
#include "meta/DailyBtn.h"
#include "meta/MapPopups.h"
#include "meta/MapView.h"
#include "meta/QuitPopup.h"
#include "meta/ShopPopup.h"
#include "meta/SplineSprite.h"
#include "services/SdkBoxMgr.h"

namespace {

const char* const kMapSheet = "px/map.plist";
const char* const kSplineAnimations = "px/spline.xml";
const engine::Vec2 kTopLeft(0.0f, 1.0f);
// Added to the bottom left corner of a gold counter to get the point that GetBgGoldPos returns.
const engine::Vec2 kCoinTargetOffset(9.0f, 8.0f);

// Message popup kinds.
constexpr int kMessageSaved = 2;
constexpr int kMessageSaveFailed = 3;
constexpr int kMessageLoadFailed = 5;
// Names the timeout timer, so that TakeCloudAnswer can cancel the one StartCloudWait set.
constexpr const char* kCloudWaitKey = "cloud_wait";

// Reward kinds of a rewarded video.
constexpr int kRewardMapVideo = 1;
constexpr int kRewardShop = 2;
constexpr int kRewardDaily = 4;
constexpr int kVideoGold = 200;

SdkBoxMgr* Services() { return SdkBoxMgr::s_pSdkBoxMgr; }

void ClickSound(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

engine::ui::Button* MakeButton(const char* image, const char* name,
                               const engine::ui::Button::ClickCallback& click) {
    engine::ui::Button* button = engine::ui::Button::create(image);
    button->setName(name);
    button->addClickEventListener(click);
    return button;
}

// Made on first use, when it also learns the sign-in state once; later changes arrive through
// MapScene::GoogleSign.
template <class Popup>
void OpenSignInPopup(MapScene* scene, Popup*& slot) {
    // The slot is a reference to the scene's own pointer, so the popup made here is found again on
    // the next tap. A new popup starts as signed out, hence the question to the services.
    if (!slot) {
        slot = new Popup(scene);
        scene->addChild(slot, MapScene::kZPopup);
        slot->release();
        if (Services()) slot->GoogleSign(Services()->IsSign());
    }
    slot->StartShow();
}

}  // namespace

// The handle lets posted steps find out whether the scene still exists.
MapScene::MapScene(int type, int argument) : ZoScene(type, argument), m_hSelf(this) {}

void MapScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    const float W = g_WinSize.width;
    const float H = g_WinSize.height;

    // Step 1, the sheets:
    Singleton<AnimatePacker>::getInstance()->loadAnimations(kSplineAnimations);
    // The frames must be in the cache before sprites ask for them by name, as the level buttons
    // do.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMapSheet);
    GetLoadSpriteFramesAddRefCount();

    // Step 2, the frame and the background:
    engine::Sprite* top = engine::Sprite::create("map/bg_top.png");
    top->setAnchorPoint(kTopLeft);
    top->setPosition(0.0f, H);
    addChild(top, 1);
    engine::Sprite* bottom = engine::Sprite::create("map/bg_bottom.png");
    bottom->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    bottom->setPosition(0.0f, 0.0f);
    addChild(bottom, 1);
    // The heights of the two frames bound the strip left for the background and the map.
    const float hb = bottom->getContentSize().height;
    const float ht = top->getContentSize().height;
    engine::Sprite* background = engine::Sprite::create("map/bg_middle.jpg");
    background->setScale(2.0f);
    background->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // Starts a little below the bottom frame's upper edge, so that no gap shows between them.
    background->setPosition(0.0f, hb - kBackgroundOverlap);
    addChild(background, 0);

    // Step 3, the gold counter:
    m_pGoldBtn = MakeButton("map/bg_gold_shop.png", "gold", [this](engine::Ref* s) { ClickShop(s); });
    m_pGoldBtn->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    m_pGoldBtn->setPosition(3.0f, H - 132.0f);
    addChild(m_pGoldBtn, 1);
    m_pGoldLabel = sCreateLevelLabel(g_pDataMgr ? g_pDataMgr->ConvertMoneyString(m_iShowGold) : "0", 16.0f);
    m_pGoldLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    m_pGoldLabel->setPosition(97.0f, 21.0f);
    m_pGoldLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1.0f, -1.0f), 2);
    m_pGoldLabel->setTextColor(engine::Color4B(255, 220, 60, 255));
    m_pGoldBtn->addChild(m_pGoldLabel);

    // Step 4, the bottom bar:
    const float barY = float(g_iSafeBottomY) + 32.0f;
    engine::ui::Button* option =
        MakeButton("map/btn_option.png", "option", [this](engine::Ref* s) { ClickOption(s); });
    // The bar's four places are 80 apart: 40, 120, 200 and 280.
    option->setPosition(40.0f, barY);
    addChild(option, 2);
    engine::ui::Button* google =
        MakeButton("map/btn_google.png", "google", [this](engine::Ref* s) { ClickGameCenter(s); });
    google->setPosition(120.0f, barY);
    addChild(google, 2);
    m_pDailyBtn = DailyBtn::create(
        "map/btn_daily.png", [this](engine::Ref* s) { ClickDaily(s); }, 12.0f);
    // The daily button may be missing, so its later uses test the pointer as well.
    if (m_pDailyBtn) {
        m_pDailyBtn->setName("daily");
        m_pDailyBtn->setPosition(200.0f, barY);
        addChild(m_pDailyBtn, 2);
    }
    engine::ui::Button* exit =
        MakeButton("map/btn_exit.png", "exit", [this](engine::Ref* s) { ClickQuit(s); });
    exit->setPosition(280.0f, barY);
    addChild(exit, 2);

    // Step 5, the video button:
    m_pVideoBtn = new ActionBtn(
        nullptr, "map/btn_video.png", [this](engine::Ref* s) { ClickVideo(s); }, true, 24.0f, true);
    m_pVideoBtn->setName("video");
    m_pVideoBtn->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    m_pVideoBtn->setPosition(W - 3.0f, 2.0f * g_fUiCenterY + 353.0f);
    engine::Menu* menu = engine::Menu::createWithItem(m_pVideoBtn);
    // The menu holds the button from here on; m_pVideoBtn is a plain pointer that onExit clears.
    m_pVideoBtn->release();
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 2);

    // Step 6, the map, above the background and below the frames:
    m_pMapView = new MapView(H - (hb - kBackgroundOverlap) - ht);
    m_pMapView->setName("map");
    // The map fills the space between the frames. Example: with a window 568 high, frames of 60
    // and 50 and an overlap of 10, it starts at 50 and is 468 high.
    m_pMapView->setPosition(0.0f, hb - kBackgroundOverlap);
    // Same order as the background but added later, so it is drawn over it; the frames at order 1
    // cover its edges.
    addChild(m_pMapView, 0);
    m_pMapView->release();

    // Step 7, the flyers: 1 and 2 start at the right, the others at the left.
    for (int i = 0; i < kSplineSprites; ++i) {
        auto* flyer = new SplineSprite(i);
        // Flyer 1 starts at H - 100 and flyer 2 at H - 80, both at x 340; flyer 0 starts at H - 80
        // and flyer 3 at H - 20, both at x -20.
        if (i == 1 || i == 2) {
            flyer->SetStartPosition(340.0f, H - 120.0f + 20.0f * float(i));
        } else {
            flyer->SetStartPosition(-20.0f, H - 80.0f + 20.0f * float(i));
        }
        flyer->StartMove();
        addChild(flyer, 8);
        flyer->release();
    }

    // Steps 8 to 11, the opening, the music, the video and the entry ad:
    StartOpeningVignette();
    if (g_pSound) g_pSound->PlayBGList(0);
    // A video that was ready before the map was built would otherwise go unnoticed by the buttons.
    if (Services() && Services()->IsReadyRewardedVideoAd()) ReadyVideo();
    // The flag works once: it is cleared as it is used, and the next entry takes the start ad
    // branch unless it is set again.
    if (s_bShowAdmobMap) {
        s_bShowAdmobMap = false;
        runAction(engine::Sequence::create(engine::DelayTime::create(kAdDelay), engine::CallFunc::create([] {
                                               if (Services()) Services()->ShowMapInterstitialAd();
                                           })));
    } else {
        ShowAdmobStart();
    }
}

// Tears down in the reverse sense of the entry. The pointers are cleared so that calls arriving
// later, which test them, do nothing.
void MapScene::onExit() {
    if (Services()) Services()->startAdPending = false;
    if (g_pSound) g_pSound->StopBG();
    ZoScene::onExit();
    m_pMapView = nullptr;
    m_pOptionPopup = nullptr;
    m_pHelpView = nullptr;
    m_pGamecenterPopup = nullptr;
    m_pCloudPopup = nullptr;
    m_pBgPopupSpr = nullptr;
    m_pVideoBtn = nullptr;
    m_pGoldBtn = nullptr;
    // Undoes the loading done at entry. The cache purge comes last, when the frames no longer hold
    // on to their textures.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kMapSheet);
    Singleton<AnimatePacker>::getInstance()->freeAnimations(kSplineAnimations);
    engine::Director::getInstance()->purgeCachedData();
}

void MapScene::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) {
    ZoScene::onKeyReleased(code, event);
}

int MapScene::keyBackClicked() {
    // A 0 from the base class means that it has dealt with the key itself.
    if (ZoScene::keyBackClicked() == 0) return 0;
    // Popups are reused, so visibility and not the pointer tells which one is open. Help comes
    // first because it stands in for the settings popup and must lead back to it.
    if (m_pHelpView && m_pHelpView->isVisible()) {
        HideHelp();
        return 1;
    }
    if (m_pGamecenterPopup && m_pGamecenterPopup->isVisible()) {
        // The null sender keeps the back key silent.
        m_pGamecenterPopup->ClickClose(nullptr);
    } else if (m_pCloudPopup && m_pCloudPopup->isVisible()) {
        m_pCloudPopup->ClickClose(nullptr);
    } else if (m_pOptionPopup && m_pOptionPopup->isVisible()) {
        m_pOptionPopup->ClickClose(nullptr);
    } else {
        ShowQuitPopup();
    }
    return 1;
}

// ---- Buttons ----

void MapScene::ClickShop(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    ShowShopPopup(0);
}

void MapScene::ClickOption(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    // The cover goes up first and the popup is shown over it; closing the popup takes the cover
    // away.
    ShowBgPopupSpr(true);
    OpenSignInPopup(this, m_pOptionPopup);
}

void MapScene::ClickGameCenter(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    ShowBgPopupSpr(true);
    OpenSignInPopup(this, m_pGamecenterPopup);
}

void MapScene::ClickDaily(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    const int status = g_pDataMgr ? g_pDataMgr->GetDailyButtonStatus() : 0;
    // Status 1 opens the daily popup. Status 2 plays a rewarded video for the daily gift, with an
    // amount of 0, and needs one to be ready. Any other status does nothing beyond the click
    // sound.
    if (status == 1) {
        ShowDailyPopup();
    } else if (status == 2 && Services() && Services()->IsReadyRewardedVideoAd()) {
        ShowRewardVideo(0, kRewardDaily);
    }
}

void MapScene::ClickQuit(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    ShowQuitPopup();
}

void MapScene::ClickVideo(engine::Ref* sender) {
    if (s_bChangeScene) return;
    ClickSound(sender);
    // Without a ready video the tap makes its sound and ends here, leaving the button as it is.
    if (!Services() || !Services()->IsReadyRewardedVideoAd()) return;
    if (m_pVideoBtn) m_pVideoBtn->StopReadyAction();
    ShowRewardVideo(kVideoGold, kRewardMapVideo);
}

// ---- Ads ----

void MapScene::ShowAdmobStart() {
    if (!Services() || !Services()->IsReadyStartInterstitialAd()) return;
    // Cleared when the ad is scheduled and not when it appears, so the same ad is not left pending
    // during the delay.
    Services()->startAdPending = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(kAdDelay), engine::CallFunc::create([] {
                                           if (Services()) Services()->ShowStartInterstitialAd();
                                       })));
}

// ---- Popup background ----

void MapScene::ShowBgPopupSpr(bool banner) {
    // Made on the first cover and then kept, shown and hidden with the popups.
    if (!m_pBgPopupSpr) {
        m_pBgPopupSpr = engine::Sprite::create("map/bg_middle.jpg");
        m_pBgPopupSpr->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        m_pBgPopupSpr->setPosition(0.0f, 0.0f);
        // The height factor follows the window: 510 gives 2, 1020 gives 4.
        m_pBgPopupSpr->setScale(2.0f, 2.0f * g_WinSize.height / 510.0f);
        addChild(m_pBgPopupSpr, kZBgBlack);
    }
    ShowBgBlack(true, false);
    m_pBgPopupSpr->setVisible(true);
    // The map is fully covered, so it is hidden until CoverOff shows it again.
    if (m_pMapView) m_pMapView->setVisible(false);
    // Tagged, so a popup that closes within the delay takes its banner with it.
    stopActionByTag(kTagBannerAction);
    // The services are looked up when the delay ends, not now. Without a banner the action still
    // runs but does nothing.
    engine::Action* later =
        engine::Sequence::create(engine::DelayTime::create(kBannerDelay), engine::CallFunc::create([banner] {
                                     if (banner && Services()) Services()->ShowHomeBannerAd();
                                 }));
    later->setTag(kTagBannerAction);
    runAction(later);
}

// Undoes ShowBgPopupSpr apart from a banner already on screen, which the callers hide themselves.
// The delayed banner is stopped here, so none appears over the uncovered map.
void MapScene::CoverOff() {
    stopActionByTag(kTagBannerAction);
    if (m_pBgPopupSpr) m_pBgPopupSpr->setVisible(false);
    if (m_pMapView) m_pMapView->setVisible(true);
    ShowBgBlack(false, false);
}

void MapScene::HideBgPopupSpr(bool banner) {
    CoverOff();
    if (banner && Services()) Services()->HideHomeBannerAd();
}

// ---- Hosted popups ----

void MapScene::ShowShopPopup(int popupType) {
    // The cover has to be up before the base class opens the popup; the daily and quit popups
    // follow the same order.
    ShowBgPopupSpr(true);
    ZoScene::ShowShopPopup(popupType);
}

void MapScene::HideShopPopup() {
    CoverOff();
    if (Services()) Services()->HideHomeBannerAd();
}

void MapScene::ShowDailyPopup() {
    ShowBgPopupSpr(true);
    ZoScene::ShowDailyPopup();
}

void MapScene::HideDailyPopup() {
    // Shares the uncovering and the banner removal with the shop, then lets the base class finish
    // its own part.
    HideShopPopup();
    ZoScene::HideDailyPopup();
}

void MapScene::ShowQuitPopup() {
    // The quit popup is the one opened without a banner.
    ShowBgPopupSpr(false);
    ZoScene::ShowQuitPopup();
}

void MapScene::HideQuitPopup(int keepPlaying) {
    CoverOff();
    if (Services()) Services()->HideHomeBannerAd();
    ZoScene::HideQuitPopup(keepPlaying);
}

// Message popups are opened here without ShowBgPopupSpr, so there is no cover to take off.
void MapScene::HideMessagePopup(int) {}

// ---- Help and cloud ----

void MapScene::ShowHelp() {
    // Help replaces the settings popup on the same cover, so the cover and its banner are left
    // alone; HideHelp swaps the two back.
    if (!m_pHelpView) {
        m_pHelpView = new HelpView(this);
        m_pHelpView->setPosition(0.0f, 0.0f);
        addChild(m_pHelpView, kZPopup);
        m_pHelpView->release();
    }
    m_pHelpView->setVisible(true);
    if (m_pOptionPopup) m_pOptionPopup->setVisible(false);
}

void MapScene::HideHelp() {
    if (m_pHelpView) m_pHelpView->setVisible(false);
    if (m_pOptionPopup) m_pOptionPopup->setVisible(true);
}

void MapScene::ShowCloudLoadPopup() {
    if (s_bChangeScene) return;
    // Hidden and not closed: HideCloudLoadPopup brings the settings popup back.
    if (m_pOptionPopup) m_pOptionPopup->setVisible(false);
    // Built anew with the levels of this read.
    if (m_pCloudPopup) removeChild(m_pCloudPopup, true);
    m_pCloudPopup = new CloudPopup(this);
    addChild(m_pCloudPopup, kZPopup);
    m_pCloudPopup->release();
    m_pCloudPopup->OpenCloudPopup();
}

void MapScene::RequestCloudSave() {
    ShowLoadingImg();
    // The wait starts before the request goes out, so even an immediate answer finds it running.
    StartCloudWait(true);
    if (Services()) Services()->createSaveCloud();
}

void MapScene::StartCloudWait(bool save) {
    m_eCloudWait = CLOUD_WAITING;
    m_bCloudWaitSave = save;
    // If no answer takes the wait in time, GiveUpCloudWait ends it. The key lets TakeCloudAnswer
    // cancel this timer.
    scheduleOnce([this](float) { GiveUpCloudWait(); }, timecaps::kCloudSeconds, kCloudWaitKey);
}

void MapScene::GiveUpCloudWait() {
    // An answer that has already been taken leaves the state idle, and then there is nothing to
    // give up.
    if (m_eCloudWait != CLOUD_WAITING) return;
    m_eCloudWait = CLOUD_GAVE_UP;
    if (m_pOptionPopup) {
        // The settings popup ignores its close button while busy, so a request without an answer
        // would otherwise lock it.
        m_pOptionPopup->m_bBusy = false;
        m_pOptionPopup->m_iSignRequest = 0;
    }
    HideLoadingImg();
    // The kind of request stored by StartCloudWait picks the message.
    ShowMessagePopup(m_bCloudWaitSave ? kMessageSaveFailed : kMessageLoadFailed, 0, 0);
}

// Ends the wait and tells whether its answer may still be shown. Example: after a timeout the
// state is CLOUD_GAVE_UP, so the late answer gets false and is dropped, as the user has already
// seen the failure; the state is then idle and the next request starts afresh.
bool MapScene::TakeCloudAnswer() {
    const bool late = m_eCloudWait == CLOUD_GAVE_UP;
    unschedule(kCloudWaitKey);
    m_eCloudWait = CLOUD_IDLE;
    return !late;
}

void MapScene::HideCloudLoadPopup() {
    if (m_pOptionPopup) m_pOptionPopup->setVisible(true);
    if (!m_pCloudPopup) return;
    CloudPopup* popup = m_pCloudPopup;
    // Cleared before the removal, so nothing reaches the popup through the member any more.
    m_pCloudPopup = nullptr;
    // The engine keeps it alive until the click that closed it returns.
    removeChild(popup, true);
}

// ---- Rewarded videos ----

void MapScene::ReadyVideo() {
    // Both buttons react to a ready video, since the daily gift can also be fetched by watching
    // one.
    if (m_pVideoBtn) m_pVideoBtn->ReadyAction();
    if (m_pDailyBtn && g_pDataMgr) m_pDailyBtn->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
}

void MapScene::ShowRewardVideo(int amount, int kind) {
    ZoScene::ShowRewardVideo(amount, kind);
    // The video is being used up, so both buttons leave their ready look until ReadyVideo is
    // called again.
    if (m_pVideoBtn) m_pVideoBtn->StopReadyAction();
    if (m_pDailyBtn) m_pDailyBtn->SetReadyDailyGift(0);
}

// More than a query: it also takes the button that earned the reward out of use. The result is in
// world coordinates, or zero when the reward kind has no counter on this screen.
engine::Vec2 MapScene::GetBgGoldPos() {
    if (m_iRewardType == kRewardMapVideo && m_pGoldBtn) {
        if (m_pVideoBtn) {
            // Disabled and made transparent instead of removed, so m_pVideoBtn stays valid.
            m_pVideoBtn->setEnabled(false);
            m_pVideoBtn->setOpacity(0);
        }
        return m_pGoldBtn->convertToWorldSpace(engine::Vec2::ZERO) + kCoinTargetOffset;
    }
    if (m_iRewardType == kRewardShop && m_pShopPopup) {
        m_pShopPopup->SetShowRewardBtn(false);
        if (m_pShopPopup->m_pGoldBg)
            return m_pShopPopup->m_pGoldBg->convertToWorldSpace(engine::Vec2::ZERO) + kCoinTargetOffset;
    }
    return engine::Vec2::ZERO;
}

// ---- Services ----

void MapScene::GoogleSign(bool signedIn) {
    // Popups that do not exist yet are skipped; OpenSignInPopup gives them the state when it makes
    // them.
    if (m_pGamecenterPopup) m_pGamecenterPopup->GoogleSign(signedIn);
    if (m_pOptionPopup) m_pOptionPopup->GoogleSign(signedIn);
    // The result of TakeCloudAnswer is ignored here, as it is called just to stop the timer and
    // return to idle.
    if (!signedIn) {
        // A failed sign-in ends the cloud request that waited for it.
        if (m_eCloudWait == CLOUD_WAITING) TakeCloudAnswer();
        HideLoadingImg();
    }
}

void MapScene::UpdateLastSaveTime(int64_t) {}

void MapScene::ClearSettingsBusy() {
    if (m_pOptionPopup) m_pOptionPopup->m_bBusy = false;
}

// Takes a plain function, so the steps cannot capture anything; they get the scene as their
// argument once it is known to be alive.
void MapScene::PostToMain(void (*step)(MapScene*)) {
    const engine::Handle<MapScene> self = m_hSelf;
    engine::runOnMainThread([self, step] {
        MapScene* scene = self.get();
        // The map may have gone (or another scene come) before the main thread got here.
        if (scene && scene == ZoScene::s_pNowScene) step(scene);
    });
}

void MapScene::SaveCloud() {
    PostToMain([](MapScene* s) {
        // The check comes first in each posted step, so a late answer changes nothing on screen.
        if (!s->TakeCloudAnswer()) return;
        s->ShowMessagePopup(kMessageSaved, 0, 0);
        s->HideLoadingImg();
    });
}

void MapScene::SaveCloudFail() {
    PostToMain([](MapScene* s) {
        if (!s->TakeCloudAnswer()) return;
        s->ShowMessagePopup(kMessageSaveFailed, 0, 0);
        // Unlocks the settings popup, which can then be closed or used again.
        s->ClearSettingsBusy();
        s->HideLoadingImg();
    });
}

void MapScene::LoadCloud() {
    PostToMain([](MapScene* s) {
        if (!s->TakeCloudAnswer()) return;
        // Opening the confirmation hides the settings popup, which is unlocked right after and so
        // is usable when it comes back.
        s->ShowCloudLoadPopup();
        s->ClearSettingsBusy();
        s->HideLoadingImg();
    });
}

void MapScene::LoadCloudFail(bool showMessage) {
    // The choice is made before posting because a step cannot carry showMessage with it. The
    // silent variant still ends the wait, unlocks the settings popup and removes the loading
    // picture.
    if (showMessage) {
        PostToMain([](MapScene* s) {
            if (!s->TakeCloudAnswer()) return;
            s->ShowMessagePopup(kMessageLoadFailed, 0, 0);
            s->ClearSettingsBusy();
            s->HideLoadingImg();
        });
    } else {
        PostToMain([](MapScene* s) {
            if (!s->TakeCloudAnswer()) return;
            s->ClearSettingsBusy();
            s->HideLoadingImg();
        });
    }
}
