/*
 * Runs one gold box from its entrance to its opening, as timed action chains on the box itself. A
 * tapped box goes through ClickGold, ShowOpen and GoldAction, sends a coin to the popup's counter
 * and then has the popup open the rest; those go through OpenGoldBox, which shows their amount but
 * credits nothing. Both paths report to AddOpenGoldCount once per box, and the popup uses that
 * count to know when it may close.
 */
#include "meta/DailyGold.h"

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "frame/ScaleBtn2.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/DailyPopup.h"

namespace {

constexpr const char* kOpenParticle = "particle/p_open_box.plist";
// In the box's own coordinates, since the particle becomes its child.
const engine::Vec2 kParticleAt(27.0f, 27.0f);

}  // namespace

int DailyGold::sGoldOf(int index) {
    // Sized by DailyPopup::kBoxes: raising that constant without adding amounts here would leave
    // the new boxes with 0 gold.
    static const int kGold[DailyPopup::kBoxes] = {200, 300, 400, 500, 600, 700, 800, 1000, 1500};
    return index >= 0 && index < DailyPopup::kBoxes ? kGold[index] : kGold[0];
}

DailyGold* DailyGold::create(DailyPopup* popup, int index, float delay) {
    auto* box = new DailyGold();
    if (!box->Build(popup, index, delay)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Fails only when the background image cannot be loaded. The draw order matters: coin at the
// bottom, amount at 1, box button at 2 and the opening particle at 3, so the closed box covers
// what it holds.
bool DailyGold::Build(DailyPopup* popup, int index, float delay) {
    using namespace engine;
    if (!initWithFile("popup/bg_gold_box.png")) return false;
    m_pDailyPopup = popup;
    m_iIndex = index;
    m_iGold = sGoldOf(index);
    const Size size = getContentSize();

    m_pGoldSpr = Sprite::create("popup/gold.png");
    m_pGoldSpr->setPosition(size.width * 0.5f, 36.0f);
    m_pGoldSpr->setVisible(false);
    addChild(m_pGoldSpr);

    m_pGoldLabel =
        ZoScene::sCreateLevelLabel(g_pDataMgr ? g_pDataMgr->ConvertMoneyString(m_iGold) : "", 14.0f);
    m_pGoldLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_pGoldLabel->setPosition(size.width * 0.5f, 21.0f);
    m_pGoldLabel->enableShadow(Color4B(0, 0, 0, 255), Size(1.0f, -1.0f), 2);
    m_pGoldLabel->setTextColor(Color4B(255, 220, 60, 255));
    m_pGoldLabel->setVisible(false);
    addChild(m_pGoldLabel, 1);

    m_pBoxBtn = ScaleBtn2::create(
        nullptr, "popup/gold_box1.png", [this](Ref* s) { ClickGold(s); }, true, 24.0f);
    m_pBoxBtn->setName("box");
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // Starts 30 above its place and fully transparent, then drops and fades in after the delay.
    m_pBoxBtn->setPosition(centre + Vec2(0.0f, 30.0f));
    m_pBoxBtn->setOpacity(0);
    addChild(m_pBoxBtn, 2);
    m_pBoxBtn->runAction(Sequence::create(DelayTime::create(delay),
                                          Spawn::create(MoveTo::create(0.2f, centre), FadeIn::create(0.3f))));
    // The coin appears just as the 0.3 s fade ends, so it is not seen through a half-transparent
    // box. With a delay of 0.56 s it shows at 0.86 s.
    m_pGoldSpr->runAction(Sequence::create(DelayTime::create(delay + 0.3f), Show::create()));
    return true;
}

void DailyGold::SetBoxEnabled(bool enabled) { m_pBoxBtn->setEnabled(enabled); }

// Keeps the particle in m_pParticle so that the next step of the calling chain can remove it half
// a second later.
engine::ParticleSystemQuad* DailyGold::ShowOpen() {
    ZoScene* scene = m_pDailyPopup->m_pScene;
    m_pParticle = scene->StartParticle(kOpenParticle);
    m_pParticle->setPosition(kParticleAt);
    addChild(m_pParticle, 3);
    m_pBoxBtn->loadTextureNormal("popup/gold_box2.png");
    if (g_pSound) g_pSound->PlayList(SOUND_GOLD);
    return m_pParticle;
}

void DailyGold::ClickGold(engine::Ref* sender) {
    using namespace engine;
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    m_pGoldLabel->setVisible(true);
    m_pBoxBtn->setEnabled(false);
    // Locks all the boxes at once, so no second one can be picked while this one's chain runs.
    m_pDailyPopup->ClickGold();
    // Counted from the tap, the box opens at 0.5 s, the coin leaves at 1.0 s and the other boxes
    // start at 2.1 s. The coin needs 0.9 s to land, so the gold is credited about 0.2 s before the
    // others open.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { ShowOpen(); }),
                               DelayTime::create(0.5f), CallFunc::create([this] {
                                   if (m_pParticle) m_pParticle->removeFromParentAndCleanup(true);
                                   // Cleared because the removed particle may no longer exist.
                                   m_pParticle = nullptr;
                                   GoldAction();
                               }),
                               DelayTime::create(1.1f),
                               CallFunc::create([this] { m_pDailyPopup->ClickExtraGold(this); })));
}

void DailyGold::GoldAction() {
    using namespace engine;
    m_pBoxBtn->StartHide();
    m_pDailyPopup->AddOpenGoldCount();
    // The resting coin gives way to the flying one, which starts from the same spot; a hidden node
    // still has its position.
    m_pGoldSpr->setVisible(false);

    ZoScene* scene = m_pDailyPopup->m_pScene;
    Sprite* coin = Sprite::create("popup/gold.png");
    coin->setName("daily_coin");
    // The flying coin belongs to the scene, not the box, so its place goes through world
    // coordinates. Vec2::ZERO converts to the resting coin's lower left corner, and half its size
    // is added to reach the centre.
    coin->setPosition(scene->convertToNodeSpace(
        m_pGoldSpr->convertToWorldSpace(Vec2::ZERO) +
        Vec2(m_pGoldSpr->getContentSize().width * 0.5f, m_pGoldSpr->getContentSize().height * 0.5f)));
    scene->addChild(coin, ZoScene::kZDailyPopup);
    // If the counter's corner lies at (40, 500) in the scene, the coin flies to (63, 518).
    const Vec2 target = scene->convertToNodeSpace(m_pDailyPopup->m_pGoldBg->convertToWorldSpace(Vec2::ZERO)) +
                        Vec2(23.0f, 18.0f);
    // The popup is looked up when the coin lands: a scene change may have taken it.
    Handle<DailyPopup> popup(m_pDailyPopup);
    // Copied so that the landing callback needs nothing from this box, which may be gone by then.
    const int gold = m_iGold;
    coin->runAction(Sequence::create(ScaleTo::create(0.3f, 1.5f), DelayTime::create(0.2f),
                                     Spawn::create(ScaleTo::create(0.4f, 0.9f), MoveTo::create(0.4f, target)),
                                     Hide::create(), CallFunc::create([popup, gold] {
                                         if (DailyPopup* p = popup.get()) p->StartGoldAction(gold);
                                     }),
                                     RemoveSelf::create(true)));
}

// Same opening as a pick but without GoldAction: no coin flies, and the coin and amount stay on
// view after the box hides.
void DailyGold::OpenGoldBox(float delay) {
    using namespace engine;
    m_pGoldLabel->setVisible(true);
    m_pBoxBtn->setEnabled(false);
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] { ShowOpen(); }),
                               DelayTime::create(0.5f), CallFunc::create([this] {
                                   if (m_pParticle) m_pParticle->removeFromParentAndCleanup(true);
                                   m_pParticle = nullptr;
                                   m_pBoxBtn->StartHide();
                                   m_pDailyPopup->AddOpenGoldCount();
                               })));
}
