/*
 * Lays out nine boxes in random order, lets one be picked, pays it out and closes after the last
 * has opened. The picked DailyGold drives the sequence by calling back here: ClickGold locks the
 * boxes, StartGoldAction credits the coin that landed, and ClickExtraGold opens the rest.
 * m_iOpenCount ties it together, as both ways of closing wait until it reaches kBoxes.
 */
#include "meta/DailyPopup.h"

#include <cstdlib>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/os/Env.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/DailyGold.h"
#include "meta/PopupParts.h"

DailyPopup::DailyPopup(ZoScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    // Reseeds the shared std::rand sequence, so other users of it are affected too. Two popups
    // built within the same second get the same arrangement.
    std::srand(static_cast<unsigned>(env()->unixSeconds()));
    setPosition(g_WinCenter + Vec2(0.0f, -30.0f));

    m_pBg = Sprite::create("popup/bg_popup_b.png");
    addChild(m_pBg);
    const Size size = m_pBg->getContentSize();

    popupparts::AddDefaultPanel(m_pBg, Size(250.0f, 304.0f));

    m_pGoldBg = popupparts::AddGoldCounter(m_pBg, Vec2(10.0f, size.height + 5.0f), &m_pGoldLabel);

    Label* title = ZoScene::sCreateLabel(g_pDataMgr ? g_pDataMgr->GetLongString(31) : "", 14.0f,
                                         Size(240.0f, 54.0f), TextHAlignment::CENTER, TextVAlignment::CENTER);
    title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    title->setPosition(size.width * 0.5f, 287.0f);
    m_pBg->addChild(title);

    // Every amount once, in a random place; each box enters 0.07 s after the one before.
    int k = 0;
    // The value chooses the amount and k the grid place: k = 5 is the third column of the second
    // row, at (224, 143), entering after 0.35 s. Capturing k by reference works because every
    // visit happens before the call returns.
    ExecuteForEachRandomIndex(0, kBoxes, [this, &k](int value) {
        DailyGold* box = DailyGold::create(this, value, 0.07f * static_cast<float>(k));
        box->setPosition(60.0f + 82.0f * static_cast<float>(k % 3),
                         225.0f - 82.0f * static_cast<float>(k / 3));
        m_pBg->addChild(box);
        m_pGolds[k] = box;
        ++k;
        return true;
    });

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

// Draws from a shrinking list, so no value can repeat. With 0 and 3 the list is {0, 1, 2}; drawing
// 1 leaves {0, 2}. Nothing is visited when first is not below last.
void DailyPopup::ExecuteForEachRandomIndex(int first, int last, const std::function<bool(int)>& visit) {
    std::vector<int> values;
    for (int v = first; v < last; ++v) values.push_back(v);
    while (!values.empty()) {
        const size_t i = static_cast<size_t>(std::rand()) % values.size();
        const int value = values[i];
        values.erase(values.begin() + static_cast<long>(i));
        if (!visit(value)) return;
    }
}

void DailyPopup::StartShow() {
    if (ZoScene::s_bChangeScene) return;
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    setVisible(true);
    setScale(0.0f);
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    if (g_pDataMgr) UpdateShowGold(g_pDataMgr->GetGold());
}

// Changes the shown text only; the balance itself is untouched.
void DailyPopup::UpdateShowGold(int gold) {
    if (g_pDataMgr) m_pGoldLabel->setString(g_pDataMgr->ConvertMoneyString(gold));
}

void DailyPopup::ClickClose(engine::Ref*) {
    if (!IsAllOpen() || ZoScene::s_bChangeScene) return;
    setVisible(false);
    // The scene removes this popup: nothing of it may be touched afterwards.
    m_pScene->HideDailyPopup();
}

void DailyPopup::ClickGold() {
    for (DailyGold* box : m_pGolds) {
        if (box) box->SetBoxEnabled(false);
    }
}

void DailyPopup::ClickExtraGold(DailyGold* picked) {
    float delay = 0.0f;
    for (DailyGold* box : m_pGolds) {
        if (!box || box == picked) continue;
        box->OpenGoldBox(delay);
        // Grows only for boxes really opened, so the picked one leaves no gap. The eighth starts
        // at 0.84 s.
        delay += 0.12f;
    }
}

void DailyPopup::AddOpenGoldCount() {
    // The exact comparison lets just the ninth report start the closing, so it is scheduled once.
    if (++m_iOpenCount != kBoxes) return;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::CallFunc::create([this] {
                                           // Checked again because a scene change may have begun
                                           // during the 0.6 s wait.
                                           if (m_iOpenCount != kBoxes || ZoScene::s_bChangeScene) return;
                                           setVisible(false);
                                           m_pScene->HideDailyPopup();
                                       })));
}

void DailyPopup::StartGoldAction(int amount) {
    m_pScene->StartGoldActionScene(amount, SOUND_GOLD, nullptr);
    if (!g_pDataMgr) return;
    // The gold and the daily time are both set before the save, so one write stores them together
    // and a saved reward cannot lack its used-up turn.
    g_pDataMgr->AddGold(amount);
    g_pDataMgr->SetDailyTime();
    g_pDataMgr->SaveDataJsonFile();
}
