/*
 * Shows one message at a time in a panel that is built once, hidden, and refilled for each use.
 * StartShow resets what the last message left behind, picks the texts by kind and plays the
 * opening animation; for gold it also credits and saves the amount at once. ClickOK then branches
 * on the stored kind: apply the cloud copy, fly a coin, or simply close. Closing hides the panel
 * and reports the kind back to the scene.
 */
#include "meta/MessagePopup.h"

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/TextFormat.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/PopupParts.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kTextOk = 37;

// The title is looked up among the short strings and the body among the long ones, so the two ids
// belong to different tables.
struct Texts {
    int title;
    int body;
};

// By kind 1 to 5.
const Texts kTexts[] = {{38, 40}, {39, 41}, {39, 42}, {39, 43}, {39, 44}};

// Both lookups give an empty text without a data manager, so the popup can still be built and
// shown.
const char* ShortText(int id) { return g_pDataMgr ? g_pDataMgr->GetShortString(id) : ""; }
const char* LongText(int id) { return g_pDataMgr ? g_pDataMgr->GetLongString(id) : ""; }

}  // namespace

MessagePopup::MessagePopup(ZoScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    setPosition(g_WinCenter);
    m_pBg = Sprite::create("popup/bg_popup_s.png");
    addChild(m_pBg);
    const Size size = m_pBg->getContentSize();

    popupparts::AddDefaultPanel(m_pBg, Size(250.0f, 183.0f));

    Scale9Sprite* titleBar = Scale9Sprite::create("popup/title_bg.png");
    titleBar->setCapInsets(Rect(7.0f, 12.0f, 2.0f, 2.0f));
    titleBar->setPreferredSize(Size(210.0f, 23.0f));
    titleBar->setPosition(size.width * 0.5f, size.height - 33.0f);
    m_pBg->addChild(titleBar);
    m_pTitleLabel =
        ZoScene::sCreateLabel("", 16.0f, Size(220.0f, 20.0f), TextHAlignment::CENTER, TextVAlignment::CENTER);
    m_pTitleLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_pTitleLabel->setPosition(105.0f, 11.5f);
    m_pTitleLabel->setTextColor(Color4B(250, 255, 74, 255));
    m_pTitleLabel->enableShadow(Color4B(0, 0, 0, 255), Size(1.0f, -1.0f), 2);
    titleBar->addChild(m_pTitleLabel);

    m_pBodyLabel =
        ZoScene::sCreateLabel("", 14.0f, Size(240.0f, 54.0f), TextHAlignment::CENTER, TextVAlignment::CENTER);
    m_pBodyLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_pBodyLabel->setPosition(size.width * 0.5f, 122.0f);
    m_pBg->addChild(m_pBodyLabel);

    // The handler may capture this because the button is a descendant of the popup.
    m_pOkBtn = ScaleBtn2::create(
        ShortText(kTextOk), "popup/btn_exit.png", [this](Ref* s) { ClickOK(s); }, true, 16.0f);
    m_pOkBtn->setName("ok");
    m_pOkBtn->setPosition(size.width * 0.5f, 55.0f);
    m_pBg->addChild(m_pOkBtn);

    m_pGoldSpr = Sprite::create("popup/gold.png");
    m_pGoldSpr->setPosition(76.0f, 119.0f);
    m_pGoldSpr->setVisible(false);
    m_pBg->addChild(m_pGoldSpr);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

// The order of kind, amount and value matters to callers, as all three are plain ints. During a
// scene change nothing is touched, and the gold is not credited either.
void MessagePopup::StartShow(int kind, int amount, int value) {
    if (ZoScene::s_bChangeScene) return;
    m_pOkBtn->setEnabled(true);
    m_bBusy = false;
    m_iGold = amount;
    m_iValue = value;
    m_pGoldSpr->setVisible(false);
    m_iType = kind;
    // Guards the table index, which is kind - 1.
    if (kind >= KIND_GOLD && kind <= KIND_READ_FAIL) {
        const Texts& texts = kTexts[kind - 1];
        m_pTitleLabel->setString(ShortText(texts.title));
        m_pBodyLabel->setString(kind == KIND_GOLD ? FormatFirstInt(LongText(texts.body), amount)
                                                  : std::string(LongText(texts.body)));
    }
    if (kind == KIND_GOLD) {
        // Busy from the start, not just during the flight, so the back key cannot press OK on a
        // gold message.
        m_bBusy = true;
        m_pGoldSpr->setVisible(true);
        if (g_pDataMgr) {
            // Credited and saved before OK is pressed, so leaving the game with the popup open
            // does not lose the gold.
            g_pDataMgr->AddGold(amount);
            g_pDataMgr->SaveDataJsonFile();
        }
    }
    setVisible(true);
    setScale(0.0f);
    // Also drops a delayed close still pending from an earlier gold message, which would otherwise
    // shut this one.
    stopAllActions();
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
}

void MessagePopup::ClickOK(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    // Blocks a second press while the coin flies or the cloud copy is applied; StartShow enables
    // the button again.
    m_pOkBtn->setEnabled(false);
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    if (m_iType == KIND_APPLY_CLOUD) {
        // With no cloud copy there is nothing to apply: close rather than leave a dead button.
        if (!SdkBoxMgr::s_pSdkBoxMgr || !SdkBoxMgr::s_pJsonData) {
            Close();
            return;
        }
        // The popup does not close itself on this path and its button stays disabled; what follows
        // is up to the scene.
        m_pScene->ApplyLoadCloud();
        return;
    }
    // Has to come before the busy test below, since a gold message is busy and would never get
    // past it.
    if (m_iType == KIND_GOLD) {
        AddGoldAction();
        return;
    }
    if (!m_bBusy) Close();
}

void MessagePopup::Close() {
    // Hidden before the scene is told, so a message that the scene opens in response is not hidden
    // again.
    setVisible(false);
    m_pScene->HideMessagePopup(m_iType);
}

// Two timelines run side by side: the coin takes 0.3 + 0.2 + 0.4 = 0.9 s to reach the counter, and
// the popup closes at 1.3 s, 0.4 s after the count starts to move.
void MessagePopup::AddGoldAction() {
    using namespace engine;
    ZoScene* scene = m_pScene;
    Sprite* coin = Sprite::create("popup/gold.png");
    coin->setName("message_coin");
    const Size half = m_pGoldSpr->getContentSize() * 0.5f;
    // The coin belongs to the scene, not the popup, so the centre of the panel's gold picture is
    // converted through world space into the scene's space.
    coin->setPosition(
        scene->convertToNodeSpace(m_pGoldSpr->convertToWorldSpace(Vec2(half.width, half.height))));
    scene->addChild(coin, ZoScene::kZMessagePopup);
    const Vec2 target = scene->convertToNodeSpace(scene->GetBgGoldPos() + Vec2(10.0f, 10.0f));
    // The callback holds a handle and a copy of the amount, so it does nothing if the scene is
    // gone and is unaffected if the popup is reused.
    Handle<ZoScene> owner(scene);
    const int gold = m_iGold;
    coin->runAction(Sequence::create(ScaleTo::create(0.3f, 1.5f), DelayTime::create(0.2f),
                                     Spawn::create(ScaleTo::create(0.4f, 0.6f), MoveTo::create(0.4f, target)),
                                     Hide::create(), CallFunc::create([owner, gold] {
                                         // The gold is already credited; only the shown count moves.
                                         if (ZoScene* s = owner.get())
                                             s->StartGoldActionScene(gold, SOUND_GOLD, nullptr);
                                     }),
                                     RemoveSelf::create(true)));
    // Runs on the popup itself, so the callback can use this. Busy is cleared even during a scene
    // change, but then the popup stays up and the scene is not notified.
    runAction(Sequence::create(DelayTime::create(1.3f), CallFunc::create([this] {
                                   m_bBusy = false;
                                   if (ZoScene::s_bChangeScene) return;
                                   Close();
                               })));
}
