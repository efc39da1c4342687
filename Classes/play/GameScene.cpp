/*
 * Runs the play screen: it builds the controller and bottom bar once the entrance has finished,
 * then turns controller requests, button clicks and popup result codes into the next step. A popup
 * reports its end through a closer here, which adjusts the backdrop and then resumes, restarts,
 * opens another popup or returns to the map. Restarts go through ClickReset and NewController,
 * which replaces the whole controller rather than resetting it. The member pointers double as
 * state: null means not built, so closers clear them and the back key reads them to find what is
 * on top. Booster requests pass from a tab to the picker and on to the stage, and the counts are
 * saved after use or purchase.
 */
#include "play/GameScene.h"

#include <utility>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/Director.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/AnimatePacker.h"
#include "frame/BuildSettings.h"
#include "frame/ParticleManager.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/Singleton.h"
#include "frame/TabButton.h"
#include "frame/TabLayer.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "meta/DailyBtn.h"
#include "meta/DailyPopup.h"
#include "meta/ShopPopup.h"
#include "play/FailPopup.h"
#include "play/GameOverPopup.h"
#include "play/ItemBuyPopup.h"
#include "play/MissionPopup.h"
#include "play/PausePopup.h"
#include "play/PlayPopups.h"
#include "play/RatePopup.h"
#include "play/ResultPopup.h"
#include "play/SpineActors.h"
#include "play/UseItem.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "services/SdkBoxMgr.h"

namespace {

// The three asset lists are loaded in onEnterTransitionDidFinish and given back in onExit; a list
// added to one must be added to the other.
constexpr const char* kEffectList = "px/effect.xml";
constexpr const char* kSplineList = "px/spline.xml";
constexpr const char* kBreakFrames = "px/break.plist";
constexpr int kMusicPlay = 1;
// The two answers of GetDailyButtonStatus that ClickDaily acts on; with another status the click
// plays its sound and does nothing more.
constexpr int kDailyFree = 1;
constexpr int kDailyVideo = 2;
// ClickDaily passes this kind to ShowRewardVideo, while the next two are compared with
// m_iRewardType in GetBgGoldPos to find where the gold is shown.
constexpr int kRewardDaily = 4;
constexpr int kRewardShop = 2;
constexpr int kRewardResult = 3;

const char* const kParticleLists[] = {
    "particle/p_flare.plist",     "particle/p_match2.plist", "particle/p_reward_star.plist",
    "particle/p_score.plist",     "particle/p_smoke.plist",  "particle/p_timebomb.plist",
    "particle/p_timebomb2.plist", "particle/p_tail.plist",   "particle/p_bubble.plist",
    "particle/p_bubble_up.plist",
};

// A popup removed from a step its own handler runs: it lives until the end of the frame, so the
// handler may finish.
template <class Popup>
void RemovePopupKeepingAlive(Popup*& slot) {
    if (!slot) return;
    engine::Node* node = slot;
    // The slot is cleared before the node leaves the tree, so code reached during the removal
    // already finds no popup. The extra reference is taken before the removal because the parent's
    // may be the last one.
    slot = nullptr;
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

// Returns the popup in the slot, building it first when there is none. The extra arguments reach
// only the constructor: a popup that already exists keeps those it was built with, so a value that
// changes between uses needs a popup that is removed on closing.
template <class Popup, class... Args>
Popup* AddPopup(GameScene* scene, Popup*& slot, int z, Args&&... args) {
    if (!slot) {
        slot = new Popup(scene, std::forward<Args>(args)...);
        puzzle::AdoptChild(scene, slot, z);
    }
    return slot;
}

void PlayClick() {
    if (g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

}  // namespace

GameScene::GameScene(int type, int argument) : ZoScene(type, argument) {}
GameScene::~GameScene() = default;

// ---- Entrance and exit ---------------------------------------------------------------------------

void GameScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    AnimatePacker* packer = Singleton<AnimatePacker>::getInstance();
    packer->loadAnimations(kEffectList);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBreakFrames);
    packer->loadAnimations(kSplineList);
    GetLoadSpriteFramesAddRefCount();
    // The opening vignette comes before the controller: a level that fails to load turns back to
    // the map from inside the controller's construction, and that change must be the last one.
    StartOpeningVignette();
    // onExit clears the pointer, so a scene that enters again gets a new controller, while one
    // that still has its controller keeps it.
    if (!controller) NewController();
    LoadParticlePlistData();
    CreateItemTab();
    if (g_pSound) g_pSound->PlayBGList(kMusicPlay);
    if (SdkBoxMgr::s_pSdkBoxMgr) {
        s_bShowAdmobMap = true;
        SdkBoxMgr::s_pSdkBoxMgr->LoadMapInterstitialAd();
        SdkBoxMgr::s_pSdkBoxMgr->ShowHomeBannerAd();
    }
    CreateSafeAreaSprite();
}

void GameScene::onExit() {
    if (g_pSound) g_pSound->StopBG();
    // The base exit runs while the members still point at live children. After it they are only
    // forgotten, not removed, since the scene's child list owns them; nothing below may follow
    // them.
    ZoScene::onExit();
    controller = nullptr;
    m_pHammer = nullptr;
    m_pUseItem = nullptr;
    m_pClearSpinePopup = nullptr;
    m_pClearWaterSpinePopup = nullptr;
    m_pItemBuyPopup = nullptr;
    m_pResultPopup = nullptr;
    m_pRatePopup = nullptr;
    m_pFailPopup = nullptr;
    m_pGameOverPopup = nullptr;
    m_pMissionPopup = nullptr;
    m_pPausePopup = nullptr;
    m_pTutorial = nullptr;
    m_pTabLayer = nullptr;
    for (TabButton*& tab : m_pTabButtons) tab = nullptr;
    // The packer is asked for only if it still exists, so an exit during shutdown does not call
    // for it anew.
    if (Singleton<AnimatePacker>::hasInstance()) {
        AnimatePacker* packer = Singleton<AnimatePacker>::getInstance();
        packer->freeAnimations(kSplineList);
        packer->freeAnimations(kEffectList);
    }
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kBreakFrames);
    // The purge comes last, after the scene has given up its own animations and frames.
    engine::Director::getInstance()->purgeCachedData();
}

void GameScene::LoadParticlePlistData() {
    if (!m_pParticleMgr) return;
    for (const char* list : kParticleLists) m_pParticleMgr->AddPlistData(list);
}

// Builds the bar once; the tab layer pointer is the mark that it exists. Heights derive from half
// of g_fUiCenterY, so the bar follows the screen's layout.
void GameScene::CreateItemTab() {
    if (m_pTabLayer) return;
    const float barY = g_fUiCenterY * 0.5f;
    m_pTabLayer = new TabLayer(this, engine::Size(320.0f, 50.0f));
    m_pTabLayer->setPosition(0.0f, barY - 4.0f);
    puzzle::AdoptChild(this, m_pTabLayer, kZBar);
    for (int i = 0; i < 3; ++i) {
        auto* tab = new TabButton(
            "item/bg_item.png", nullptr, i, [this](int id, bool selected) { ClickTab(id, selected); },
            engine::Size(48.0f, 42.0f));
        // The tabs stand 62 apart, at x = 134, 196 and 258. GetUITutorialPostion uses the same
        // step, so the two must be changed together.
        tab->setPosition(134.0f + 62.0f * float(i), 1.0f);
        // Pictures are numbered from 1 and tabs from 0: tab 2 shows item_3.png.
        tab->AddItem("item/item_" + std::to_string(i + 1) + ".png");
        tab->SetItemCount(g_pDataMgr ? g_pDataMgr->itemCount[i] : 0);
        m_pTabButtons[i] = tab;
        m_pTabLayer->AddTab(tab);
    }

    ScaleBtn2* pause = ScaleBtn2::create(
        nullptr, "item/pause.png", [this](engine::Ref* sender) { ClickPause(sender); }, true, 24.0f);
    pause->setName("pause");
    pause->setPosition(30.0f, barY + 23.0f);
    addChild(pause, kZBar);

    // m_pDailyBtn is inherited, not declared by this class; creation may yield null, which is why
    // its other users test it as well.
    m_pDailyBtn = DailyBtn::create(
        "item/bg_item.png", [this](engine::Ref* sender) { ClickDaily(sender); }, 12.0f);
    if (m_pDailyBtn) {
        m_pDailyBtn->setPosition(92.0f, barY + 23.0f);
        addChild(m_pDailyBtn, kZBar);
    }
}

// ---- Back key ------------------------------------------------------------------------------------

int GameScene::keyBackClicked() {
    // The ladder runs from the topmost popup down, and one key press acts on one rung only. Popups
    // that are kept after closing, or hidden beneath another, are tested for visibility or their
    // closed flag; a pointer alone would let a hidden popup catch the key. The purchase popup
    // comes before fail and game over because it can cover them.
    if (ZoScene::keyBackClicked() == 0) return 0;
    if (m_pPausePopup && m_pPausePopup->isVisible()) {
        m_pPausePopup->ClickResume(nullptr);
    } else if (m_pMissionPopup) {
        m_pMissionPopup->SkipAction();
    } else if (m_pUseItem && !m_pUseItem->closed) {
        HideUseItem();
    } else if (m_pItemBuyPopup && m_pItemBuyPopup->isVisible()) {
        // While a purchase is being animated the key is swallowed, not passed to the popup
        // beneath.
        if (!m_pItemBuyPopup->busy) m_pItemBuyPopup->ClickClose(nullptr);
    } else if (m_pFailPopup) {
        if (!m_pFailPopup->busy) m_pFailPopup->ClickClose(nullptr);
    } else if (m_pGameOverPopup && m_pGameOverPopup->isVisible()) {
        m_pGameOverPopup->ClickClose(nullptr);
    } else if (m_pTutorial && !m_pTutorial->closed) {
        // The key ends the tutorial in the same way as ClickReset does, with code 0.
        m_pTutorial->CloseType(0);
    } else if (m_pRatePopup && m_pRatePopup->isVisible()) {
        m_pRatePopup->ClickClose(nullptr);
    } else if (m_pClearSpinePopup || m_pClearWaterSpinePopup) {
        // A celebration swallows the key.
    } else if (m_pResultPopup) {
        m_pResultPopup->ClickClose(nullptr);
    } else if (IsPlaying()) {
        // Pause is the last rung, so the key pauses only when none of the popups above took it.
        // Outside play it does nothing, yet 1 is still returned.
        ShowPausePopup(true);
    }
    return 1;
}

bool GameScene::IsPlaying() const { return GameManager::s_pGM && GameManager::s_pGM->IsReset(); }

// ---- Base hooks ----------------------------------------------------------------------------------

void GameScene::SetShowPopupType(int popupType, bool show) {
    // An unlisted type, POPUP_NONE included, leaves popup null and the call does nothing. Only
    // visibility changes: the popup keeps its state, and the backdrop is left to the caller.
    engine::Node* popup = nullptr;
    if (popupType == POPUP_FAIL) popup = m_pFailPopup;
    if (popupType == POPUP_GAMEOVER) popup = m_pGameOverPopup;
    if (popupType == POPUP_ITEMBUY) popup = m_pItemBuyPopup;
    if (popup) popup->setVisible(show);
}

void GameScene::UpdateShowGold(int gold) {
    ZoScene::UpdateShowGold(gold);
    if (m_pFailPopup) m_pFailPopup->UpdateShowGold(gold);
    if (m_pResultPopup) m_pResultPopup->UpdateShowGold(gold);
    // The purchase popup is kept between uses, so its label is updated even while it is hidden.
    if (m_pItemBuyPopup) m_pItemBuyPopup->UpdateShowGold(gold);
}

void GameScene::ShowDailyPopup() {
    ShowBgBlack(true, true);
    ZoScene::ShowDailyPopup();
}

void GameScene::HideDailyPopup() {
    ShowBgBlack(false, true);
    ZoScene::HideDailyPopup();
}

void GameScene::ReadyHomeBanner() {
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->ShowHomeBannerAd();
}

void GameScene::ReadyVideo() {
    if (m_pDailyBtn && g_pDataMgr) m_pDailyBtn->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
}

void GameScene::ShowRewardVideo(int amount, int rewardKind) {
    ZoScene::ShowRewardVideo(amount, rewardKind);
    // Status 0 is neither the free nor the video status, so the button stops offering a gift as
    // soon as a video is requested; ReadyVideo later sets it from the real status.
    if (m_pDailyBtn) m_pDailyBtn->SetReadyDailyGift(0);
}

// Not a plain getter: it also hides the reward button of the popup it picks. ShowShopRewardBtn
// brings the shop's button back.
engine::Vec2 GameScene::GetBgGoldPos() {
    const engine::Vec2 offset(9.0f, 8.0f);
    if (m_iRewardType == kRewardResult && m_pResultPopup) {
        m_pResultPopup->HideRewardBtn();
        engine::Node* bar = m_pResultPopup->goldBar;
        // The bar's position is expressed in its parent's space, so the parent does the
        // conversion.
        return bar->getParent()->convertToWorldSpace(bar->getPosition()) + offset;
    }
    if (m_iRewardType == kRewardShop && m_pShopPopup) {
        m_pShopPopup->SetShowRewardBtn(false);
        return m_pShopPopup->convertToWorldSpace(engine::Vec2::ZERO) + offset;
    }
    return engine::Vec2::ZERO;
}

void GameScene::ShowShopRewardBtn() {
    if (m_pShopPopup) m_pShopPopup->SetShowRewardBtn(true);
}

// ---- Pause ---------------------------------------------------------------------------------------

void GameScene::ClickPause(engine::Ref* sender) {
    // This test comes before the sound, so during a scene change the click is silent as well as
    // refused.
    if (s_bChangeScene) return;
    if (sender) PlayClick();
    if (IsPlaying()) ShowPausePopup(sender != nullptr);
}

void GameScene::ShowPausePopup(bool withSound) {
    // The controller is paused before the popup opens. Of the closing codes only 0 undoes this
    // with SetResume; 1 replaces the controller and 2 leaves the scene.
    if (GameManager::s_pGM) GameManager::s_pGM->SetPlayState(PHASE_PAUSED);
    ShowBgBlack(true, true);
    AddPopup(this, m_pPausePopup, kZPopup)->StartShow(withSound);
}

// Lowers the backdrop whatever the code, then takes the step. It does not touch the popup, which
// is kept for the next pause.
void GameScene::HidePausePopup(int code) {
    ShowBgBlack(false, true);
    if (code == 2) {
        ReturnToMap();
    } else if (code == 1) {
        ClickReset();
    } else if (code == 0) {
        if (GameManager::s_pGM) GameManager::s_pGM->SetResume();
    }
}

void GameScene::ReturnToMap() {
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideHomeBannerAd();
    ChangeShadowScene(SCENE_MAP, 0);
}

// ---- Mission banner ------------------------------------------------------------------------------

void GameScene::ShowMissionPopup() {
    // A second request while a banner is up is ignored, so the running banner is not opened again
    // and the backdrop is not raised twice.
    if (m_pMissionPopup) return;
    ShowBgBlack(true, true);
    m_pMissionPopup = new MissionPopup(this);
    puzzle::AdoptChild(this, m_pMissionPopup, kZPopup);
    if (GameManager::s_pGM) m_pMissionPopup->OpenReady(GameManager::s_pGM->missionPanel);
}

void GameScene::HideMissionPopup() {
    RemovePopupKeepingAlive(m_pMissionPopup);
    ShowBgBlack(false, true);
    // Play starts last, when m_pMissionPopup is already null; otherwise the back key would still
    // be taken by the banner's rung.
    if (GameManager::s_pGM) GameManager::s_pGM->StartGame();
}

bool GameScene::ShowTutorial() { return AddPopup(this, m_pTutorial, kZPopup)->OpenTutorial(); }

// ---- Clear celebrations --------------------------------------------------------------------------

void GameScene::ShowClearSpinePopup(bool secondJump) {
    puzzle::PlaySound(SOUND_CLEAR);
    AddPopup(this, m_pClearSpinePopup, kZPopup)->OpenClearSpinePopup(secondJump);
}

void GameScene::HideClearSpinePopup() {
    RemovePopupKeepingAlive(m_pClearSpinePopup);
    GameManager* gm = GameManager::s_pGM;
    if (gm && gm->curStage) {
        // The flag is set before ClearEvent, so the controller's clear step finds the celebration
        // already done. Without a stage there is no clear to continue.
        gm->celebrated = true;
        gm->ClearEvent();
    }
}

void GameScene::ShowClearWaterSpinePopup(std::function<void()> callback) {
    AddPopup(this, m_pClearWaterSpinePopup, kZPopup)->OpenClearWaterSpinePopup(std::move(callback));
}

void GameScene::HideClearWaterSpinePopup() { RemovePopupKeepingAlive(m_pClearWaterSpinePopup); }

// ---- Fail and game over --------------------------------------------------------------------------

void GameScene::ShowFailPopup(int failKind) {
    ShowBgBlack(true, true);
    // failKind is read only at construction. This works for each failure because HideFailPopup
    // removes the popup, so the next one is built with its own kind.
    AddPopup(this, m_pFailPopup, kZPopup, failKind)->OpenFailPopup();
}

void GameScene::HideFailPopup(int code) {
    RemovePopupKeepingAlive(m_pFailPopup);
    if (code == 1) {
        ShowBgBlack(false, true);
        if (GameManager::s_pGM) GameManager::s_pGM->ContinueGame();
    } else if (code == 0) {
        ShowGameOverPopup();
    }
}

void GameScene::ShowGameOverPopup() {
    const int level = g_pDataMgr ? g_pDataMgr->playLevel : puzzle::PlayLevel();
    AddPopup(this, m_pGameOverPopup, kZPopup, level)->StartShow();
    // The failure is counted here, when the popup opens, and so before the player chooses replay
    // or map. The number of continues used goes with it.
    if (g_pDataMgr) g_pDataMgr->AddLevelFailCount(level, GameManager::s_iContinueCount);
}

void GameScene::HideGameOverPopup(int code) {
    ShowBgBlack(false, true);
    // The popup is removed before the restart or scene change, so neither meets it in the scene.
    RemovePopupKeepingAlive(m_pGameOverPopup);
    if (code == 1) {
        ClickReset();
    } else if (code == 0) {
        ReturnToMap();
    }
}

// ---- Result and rate -----------------------------------------------------------------------------

void GameScene::ShowResultPopup() {
    ShowBgBlack(true, true);
    const int level = g_pDataMgr ? g_pDataMgr->playLevel : puzzle::PlayLevel();
    AddPopup(this, m_pResultPopup, kZPopup, level)->StartShow();
}

void GameScene::HideResultPopup(int code) {
    ShowBgBlack(false, true);
    RemovePopupKeepingAlive(m_pResultPopup);
    if (code == 0) {
        ReturnToMap();
    } else if (code == 1) {
        // Level 839 leads on to 840, but from 840, the last one, the next step is the map. Without
        // the data manager there is no level to advance, so that case ends on the map too.
        if (!g_pDataMgr || g_pDataMgr->playLevel >= kLastLevel) {
            ReturnToMap();
            return;
        }
        // The level must advance before ClickReset, which builds a controller for the level being
        // played. The new value is not saved here.
        g_pDataMgr->playLevel += 1;
        ClickReset();
    } else if (code == 2) {
        ClickReset();
    }
}

void GameScene::ShowRatePopup() {
    // The result popup is only hidden, so it returns in the same state when HideRatePopup shows it
    // again.
    if (m_pResultPopup) m_pResultPopup->setVisible(false);
    AddPopup(this, m_pRatePopup, kZPopup)->StartShow();
}

void GameScene::HideRatePopup(int code) {
    if (m_pResultPopup) m_pResultPopup->setVisible(true);
    RemovePopupKeepingAlive(m_pRatePopup);
    // Declining ends here, with the result popup visible again and rated unchanged.
    if (code != 1) return;
    if (g_pDataMgr) {
        // The flag is set and saved before the store page opens, because the app may lose the
        // foreground at that point.
        g_pDataMgr->rated = true;
        g_pDataMgr->SaveDataJsonFile();
    }
    host::bridge()->openUrl(buildsettings::kStorePageUrl);
}

// ---- Restart and daily ---------------------------------------------------------------------------

void GameScene::ClickReset() {
    if (s_bChangeScene) return;
    // The tutorial belongs to the scene and would outlive the old controller, so an open one is
    // closed before the replacement.
    if (m_pTutorial && !m_pTutorial->closed) m_pTutorial->CloseType(0);
    NewController();
    if (SdkBoxMgr::s_pSdkBoxMgr) s_bShowAdmobMap = true;
}

// The old controller goes before the new one is made, so the two never share the kind tables.
void GameScene::NewController() {
    if (controller) {
        GameManager* old = controller;
        controller = nullptr;
        old->removeFromParentAndCleanup(true);
    }
    // The member stays null while the constructor runs; code the constructor reaches in the scene
    // cannot use it yet.
    controller = new GameManager(this);
    puzzle::AdoptChild(this, controller, kZController);
}

void GameScene::ClickDaily(engine::Ref* sender) {
    if (s_bChangeScene) return;
    GameManager* gm = GameManager::s_pGM;
    // The daily gift is offered only while play is running and the turn is idle, so a popup or
    // video never interrupts a move being resolved. A refused click is silent, unlike a refused
    // pause.
    if (!gm || gm->GetPlayState() != PHASE_PLAYING || gm->turnStateType != GM_IDLE) return;
    if (sender) PlayClick();
    if (!g_pDataMgr) return;
    const int status = g_pDataMgr->GetDailyButtonStatus();
    if (status == kDailyFree) {
        ShowDailyPopup();
    } else if (status == kDailyVideo) {
        // Without a loaded video the click has no further effect; the button's status is left as
        // it is.
        if (SdkBoxMgr::s_pSdkBoxMgr && SdkBoxMgr::s_pSdkBoxMgr->IsReadyRewardedVideoAd()) {
            ShowRewardVideo(0, kRewardDaily);
        }
    }
}

// ---- Boosters ------------------------------------------------------------------------------------

void GameScene::ClickTab(int tab, bool selected) {
    if (selected) {
        ShowUseItem(GameManager::s_pGM ? GameManager::s_pGM->curStage : nullptr, nullptr, tab);
        return;
    }
    if (g_pDataMgr && tab >= 0 && tab < 3 && g_pDataMgr->itemCount[tab] == 0) {
        // POPUP_NONE says that no popup lies beneath, so the purchase popup raises and lowers the
        // backdrop itself.
        ShowItemBuyPopup(tab, POPUP_NONE);
        return;
    }
    HideUseItem();
}

// The picker opens over the stage's board; the request is kept for whoever asks which cell it is for.
void GameScene::ShowUseItem(GameStage* stage, Board* frogBoard, int kind) {
    // ClickTab passes null when there is no controller; then no picker is built and the last
    // request stays unchanged.
    if (!stage) return;
    if (!m_pUseItem) {
        m_pUseItem = new UseItem(this);
        puzzle::AdoptChild(this, m_pUseItem, kZPopup);
    }
    // The request is stored before the picker opens, so whatever the opening calls can already
    // read it.
    useItemStage = stage;
    useItemCell = frogBoard;
    useItemKind = kind;
    const GameStage::IntRect& board = stage->usedRect;
    m_pUseItem->OpenUseItem(frogBoard, kind, board.x, board.y, board.width, board.height);
}

void GameScene::CancelUseItem(int kind) {
    // The frog's kind, -1, has no tab and is ignored by the range test.
    if (m_pTabLayer && kind >= 0 && kind < 3) m_pTabLayer->SetSelect(m_pTabButtons[kind], true);
}

void GameScene::HideUseItem() {
    if (m_pUseItem) m_pUseItem->CloseUseItem();
    // The stage and cell are cleared because they point into a board that may be replaced.
    // useItemKind keeps its last value, so useItemStage is what tells whether a request is open.
    useItemStage = nullptr;
    useItemCell = nullptr;
    if (m_pTabLayer) m_pTabLayer->SetSelect(nullptr, false);
}

// A booster is paid for only when the stage applied it.
void GameScene::ExecuteUseItem(int kind, Board* board) {
    // Kinds are 0 hammer, 1 cross bomb and 2 lightning. The frog's -1 stops here, before it can
    // index the counts or tabs.
    if (kind < 0 || kind > 2) return;
    GameStage* stage = GameManager::s_pGM ? GameManager::s_pGM->curStage : nullptr;
    const bool applied = stage && board;
    if (applied) {
        if (kind == 2) {
            stage->UseLighteningItem(board);
        } else if (kind == 1) {
            stage->UseCrossBombItem(board);
        } else {
            stage->UseHammerItem(board);
        }
    }
    // The picker closes whether or not there was a target. What follows uses only the arguments
    // and locals, because this call clears the stored request.
    HideUseItem();
    if (!applied || !g_pDataMgr) return;
    // A count of 3 becomes 2, while 0 stays 0 and never turns negative. The tab is then given the
    // stored number, and the save comes after the change.
    if (g_pDataMgr->itemCount[kind] > 0) g_pDataMgr->itemCount[kind] -= 1;
    if (m_pTabButtons[kind]) m_pTabButtons[kind]->SetItemCount(g_pDataMgr->itemCount[kind]);
    g_pDataMgr->SaveDataJsonFile();
}

void GameScene::ShowItemBuyPopup(int kind, int popupType) {
    if (!m_pItemBuyPopup) {
        m_pItemBuyPopup = new ItemBuyPopup(this);
        puzzle::AdoptChild(this, m_pItemBuyPopup, kZItemBuyPopup);
    }
    m_pItemBuyPopup->StartShow(kind, popupType);
}

// Kinds 0 to 2 update a booster tab, and kinds 3 to 5 a check box of the game-over popup: kind 4
// is box 1. The count is set to the maximum, not added to, so one item left still ends at 4.
// Whether the gold suffices is not tested here; ItemBuyPopup::ClickBuy compares it first.
void GameScene::BuyItem(int kind, int price) {
    if (!g_pDataMgr || kind < 0 || kind >= DataMgr::kBoosterKinds) return;
    g_pDataMgr->boosterCount[kind] = DataMgr::kMaxBoosterCount;
    if (kind < 3 && m_pTabButtons[kind]) m_pTabButtons[kind]->SetItemCount(DataMgr::kMaxBoosterCount);
    if (kind >= 3 && m_pGameOverPopup) m_pGameOverPopup->SetItemCount(kind - 3, DataMgr::kMaxBoosterCount);
    g_pDataMgr->AddGold(-price);
    // One save after both changes keeps the new count and the reduced gold together in the file.
    g_pDataMgr->SaveDataJsonFile();
}

// The hammer is mirrored right of the middle of the design width.
void GameScene::HammerAni(const engine::Vec2& point) {
    // One hammer is built and reused; later calls only move it, restart its motion and set its
    // mirroring.
    if (!m_pHammer) {
        m_pHammer = new SpineHammer();
        m_pHammer->init();
        puzzle::AdoptChild(this, m_pHammer, kZHammer);
    }
    m_pHammer->setPosition(point);
    m_pHammer->IdleMotion();
    m_pHammer->SetFlipX(point.x > 160.0f);
}

void GameScene::UseItemAni(const engine::Vec2& point, const std::string& image) {
    engine::Sprite* picture = engine::Sprite::create(image);
    picture->setPosition(point);
    picture->setOpacity(100);
    picture->setScale(5.0f);
    picture->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.3f), engine::ScaleTo::create(0.3f, 1.0f),
                              engine::DelayTime::create(0.1f)),
        engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
    addChild(picture, kZHammer);
}

void GameScene::GetUITutorialPostion(int target, engine::Vec2& pos, int& radius) {
    if (target < 4 || target > 6) return;
    // Target 4 gives x = 161, 5 gives 223 and 6 gives 285, following the 62 step of the tabs in
    // CreateItemTab.
    pos = engine::Vec2(62.0f * float(target) - 87.0f, puzzle::UiCenterY() * 0.5f + 22.0f);
    radius = 28;
}
