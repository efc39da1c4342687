/*
 * Builds a small window that compares two progress levels and offers one action, save or load. The
 * constructor reads s_bCloudSave once and creates the picture, text and button for that direction,
 * so the flag and the cloud document must be in place before it runs. The finished popup stays
 * hidden until OpenCloudPopup. A click hides it, passes the work to the map and lets the map
 * dispose of it.
 */
#include "meta/CloudPopup.h"

#include <cstdio>

#include "data/DataMgr.h"
#include "data/json98.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/MapScene.h"
#include "meta/OptionPopup.h"
#include "meta/PopupParts.h"
#include "services/SdkBoxMgr.h"

bool CloudPopup::s_bCloudSave = true;

namespace {

constexpr int kTextDevice = 11;
constexpr int kTextCloud = 12;
constexpr int kTextSave = 32;
constexpr int kTextLoad = 33;
constexpr int kLongSave = 51;
constexpr int kLongLoad = 52;

// A null sender, as in a call from code instead of a tap, makes no sound.
void ClickSound(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

}  // namespace

// The document must pass IsValidSaveData before its fields are read. The const reference then
// selects the const operator[], so the lookup does not go through the shared document as a
// modifiable object.
int CloudPopup::GetCloudLevel() {
    if (!SdkBoxMgr::s_pSdkBoxMgr || !SdkBoxMgr::s_pJsonData || !g_pDataMgr) return 0;
    json98::Json& doc = *SdkBoxMgr::s_pJsonData;
    if (!g_pDataMgr->IsValidSaveData(doc)) return 0;
    const json98::Json& read = doc;
    return read["level_state"]["unlock"].int_value(0);
}

CloudPopup::CloudPopup(MapScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    setPosition(g_WinCenter);
    Sprite* bg = Sprite::create("popup/bg_popup_s.png");
    addChild(bg);
    const Size size = bg->getContentSize();
    // One copy drives the arrow, button and message, so they agree; changing s_bCloudSave later
    // does not alter a popup already built.
    const bool save = s_bCloudSave;

    m_pArrow = Sprite::create("popup/arrow.png");
    m_pArrow->setName("arrow");
    m_pArrow->setFlippedX(!save);
    m_pArrow->setPosition(size.width * 0.5f, 128.0f);
    // The two moves cancel out (+4, then -4), so the arrow is back at its start after each 0.8 s
    // cycle and does not drift however long it repeats.
    m_pArrow->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.4f, Vec2(4.0f, 0.0f)), MoveBy::create(0.4f, Vec2(-4.0f, 0.0f)))));
    bg->addChild(m_pArrow, 1);

    const float fontSize = OptionPopup::sButtonFontSize(g_pDataMgr ? g_pDataMgr->language : 0);
    ScaleBtn2* action = save ? OptionPopup::sCreateWideBtn(
                                   "popup/cloud_save.png", [this](Ref* s) { ClickCloudSave(s); }, kTextSave,
                                   40.0f, 116.0f, fontSize)
                             : OptionPopup::sCreateWideBtn(
                                   "popup/cloud_load.png", [this](Ref* s) { ClickCloudLoad(s); }, kTextLoad,
                                   40.0f, 116.0f, fontSize);
    action->setName(save ? "cloud_save" : "cloud_load");
    action->setAnchorPoint(Vec2(0.5f, 0.0f));
    action->setPosition(size.width * 0.5f, 7.0f);
    bg->addChild(action);

    Label* message =
        ZoScene::sCreateLabel(g_pDataMgr ? g_pDataMgr->GetLongString(save ? kLongSave : kLongLoad) : "",
                              14.0f, Size(240.0f, 54.0f), TextHAlignment::CENTER, TextVAlignment::CENTER);
    message->setName("message");
    message->enableShadow(Color4B(0, 0, 0, 255), Size(1.0f, -1.0f), 2);
    message->setAnchorPoint(Vec2(0.5f, 0.0f));
    // With its bottom edge as anchor, the 54-high message starts 15 below the background's top
    // edge and reaches 39 above it.
    message->setPosition(size.width * 0.5f, size.height - 15.0f);
    bg->addChild(message);

    popupparts::AddCloseBtn(
        bg, [this](Ref* s) { ClickClose(s); }, 16.0f);

    // The two level plates mirror each other: this one hangs by its top left corner 7 from the
    // left edge, the cloud's by its top right corner 7 from the right edge.
    Node* device = CreateLevelSprite(g_pDataMgr ? g_pDataMgr->unlockLevel : 0, kTextDevice);
    device->setName("device_level");
    device->setAnchorPoint(Vec2(0.0f, 1.0f));
    device->setPosition(7.0f, size.height - 17.0f);
    bg->addChild(device);
    Node* cloud = CreateLevelSprite(GetCloudLevel(), kTextCloud);
    cloud->setName("cloud_level");
    cloud->setAnchorPoint(Vec2(1.0f, 1.0f));
    cloud->setPosition(size.width - 7.0f, size.height - 17.0f);
    bg->addChild(cloud);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

// Returns the plate unattached; the caller names it, anchors it and adds it to a parent. The
// number carries the name "level" on both plates, so a lookup by name has to start from the right
// plate.
engine::Node* CloudPopup::CreateLevelSprite(int level, int textId) {
    using namespace engine;
    Sprite* bg = Sprite::create("popup/bg_cloud.png");
    Label* title = ZoScene::sCreateLabel(g_pDataMgr ? g_pDataMgr->GetShortString(textId) : "", 14.0f);
    title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    title->setPosition(54.0f, 96.0f);
    title->setTextColor(Color4B(255, 200, 0, 255));
    title->enableShadow(Color4B(0, 0, 0, 255), Size(1.0f, -1.0f), 2);
    bg->addChild(title);
    char text[32];
    std::snprintf(text, sizeof text, "Lv.%d", level);
    Label* number = ZoScene::sCreateLevelLabel(text, 16.0f);
    number->setName("level");
    number->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    number->setPosition(56.0f, 48.0f);
    number->setTextColor(Color4B(255, 239, 182, 255));
    number->enableOutline(Color4B(113, 92, 19, 255), 1);
    bg->addChild(number);
    return bg;
}

void CloudPopup::OpenCloudPopup() { setVisible(true); }

// Without the services no save is requested, but the popup still closes. HideCloudLoadPopup has to
// stay last, because it removes this popup and no member may be used after it.
void CloudPopup::ClickCloudSave(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    setVisible(false);
    if (SdkBoxMgr::s_pSdkBoxMgr) m_pScene->RequestCloudSave();
    m_pScene->HideCloudLoadPopup();
}

// The map applies the loaded progress before it is told to drop the popup; the reverse order would
// go on using m_pScene from a removed object.
void CloudPopup::ClickCloudLoad(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    setVisible(false);
    m_pScene->ApplyLoadCloud();
    m_pScene->HideCloudLoadPopup();
}

void CloudPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    setVisible(false);
    m_pScene->HideCloudLoadPopup();
}
