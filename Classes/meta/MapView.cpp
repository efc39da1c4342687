/*
 * Builds the level list once, as a column of rows under a scrolling container, and turns touches
 * on it into either a level start or a scroll. MapLayout holds the arithmetic that the rest
 * shares: which row carries the banner, where the list opens and which rows a given scroll
 * position needs. The container applies that on each move and switches row visibility. Touches
 * enter through MapView, which remembers the touched row, lets that row track its button, and
 * passes the event on to the base scroll view as well.
 */
#include "meta/MapView.h"

#include <algorithm>
#include <cmath>

#include "data/DataMgr.h"
#include "engine/core/Event.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/FloatingDessert.h"
#include "meta/MapBtn.h"

namespace {

constexpr int kLanguageRussian = 9;

}  // namespace

// ---- MapLayout ----

int MapLayout::ShowCount(float viewHeight) {
    // Whole pitches plus one for the row cut by an edge, plus one more for a remainder. A height
    // of 480 gives 480 / 78 = 6 with 12 left over, so 8; a height of 468 divides evenly and gives
    // 7.
    const int t = static_cast<int>(viewHeight);
    return t % kRowPitch != 0 ? t / kRowPitch + 2 : t / kRowPitch + 1;
}

// Levels 9 to 12 give (9 - 1) / 4 = 2 up to (12 - 1) / 4 = 2: rows 0 and 1 hold levels 1 to 8, row
// 2 is the banner and row 3 holds 9 to 12. The clamp to 840 keeps the result at 209 or less, so a
// button row always follows the banner.
int MapLayout::BannerRow(int unlockLevel) {
    const int u = std::min(unlockLevel, kLevels);
    return u < kBannerFromLevel ? 0 : (u - 1) / kButtonsPerRow;
}

// Each row above the banner lifts the list by one pitch: banner row 2 in a 480 point view opens at
// 480 + 156 = 636. The cap, 78 * 211 = 16458, is where the bottom edge of the last row meets the
// bottom of the view.
float MapLayout::StartY(float viewHeight, int bannerRow) {
    if (bannerRow == 0) return viewHeight;
    return std::min(viewHeight + float(kRowPitch * bannerRow), float(kRowPitch * kRows));
}

int MapLayout::FirstShownRow(int posY, int viewHeight) {
    const int d = posY - viewHeight;  // how far the list is scrolled up from its start
    // Below this the formula would round a scroll past the top to a row above the first.
    if (d < kRowPitch + kTouchBand) return 0;
    // A row is dropped once it is 10 points past the top edge: a scroll of 87 still gives row 0,
    // 88 gives (88 - 10) / 78 = 1, and 166 gives 2.
    return std::min((d - kTouchBand) / kRowPitch, kRows - 1);
}

// ---- MapContainerNode ----

void MapContainerNode::setPosition(float x, float y) {
    // Rounds half away from zero on both sides, since the cast alone would truncate towards zero:
    // 100.5 becomes 101 and -0.5 becomes -1.
    m_iPosY = static_cast<int>(y >= 0.0f ? y + 0.5f : y - 0.5f);
    engine::Node::setPosition(x, static_cast<float>(m_iPosY));
    if (!m_bInit) {
        m_bInit = true;
        return;
    }
    if (!m_pMapView) return;
    const int first = MapLayout::FirstShownRow(m_iPosY, m_iViewHeight);
    // Moves within the same first row change no visibility, so most small scroll steps end here.
    if (first == m_iFirstRow) return;

    const int count = m_pMapView->m_iNodeCount;
    const int show = m_pMapView->m_iShowCount;
    // The window includes both ends, so it spans show + 1 rows. With show 8, going from first row
    // 3 to 4 hides row 3 and shows rows 4 to 12.
    const int last = std::min(first + show, count - 1);
    MapNode** rows = m_pMapView->m_pMapNodes;
    // At -1 there is no earlier window to hide; this relies on BindMapNode having built the rows
    // hidden.
    if (m_iFirstRow >= 0) {
        for (int r = m_iFirstRow; r <= std::min(m_iFirstRow + show, count - 1); ++r) {
            if ((r < first || r > last) && rows[r]) rows[r]->setVisible(false);
        }
    }
    for (int r = first; r <= last; ++r) {
        if (rows[r]) rows[r]->setVisible(true);
    }
    m_iFirstRow = first;
}

// ---- MapNode ----

MapNode::MapNode(MapView* view, int index) : m_pMapView(view), m_iIndex(index) {
    init();
    setContentSize(engine::Size(MapLayout::kWidth, float(MapLayout::kRowHeight)));
    setAnchorPoint(engine::Vec2(0.0f, 1.0f));
}

// The menu gets no listener because MapView has to decide first whether a touch is a tap or a
// scroll. It drives the menu through the Check methods below.
void MapNode::AddBtn(int firstLevel, const engine::MenuCallback& callback) {
    m_pMenu = engine::Menu::createWithoutListener({});
    m_pMenu->setPosition(0.0f, 0.0f);
    addChild(m_pMenu);
    for (int i = 0; i < MapLayout::kButtonsPerRow; ++i) {
        auto* button = new MapBtn(firstLevel + i, callback);
        button->setPosition(MapLayout::kButtonX[i], MapLayout::kButtonY);
        m_pMenu->addChild(button);
        // The parent holds its own reference after addChild, so the one from new is given up here.
        button->release();
    }
}

void MapNode::AddTopBanner() {
    engine::Sprite* banner = engine::Sprite::create("map/bg_banner.png");
    banner->setPosition(160.0f, MapLayout::kButtonY);
    addChild(banner);
    engine::Sprite* character = engine::Sprite::createWithSpriteFrameName("banner_char.png");
    character->setPosition(251.0f, 44.0f);
    banner->addChild(character);

    const int language = g_pDataMgr ? g_pDataMgr->language : 0;
    const std::string text = g_pDataMgr ? g_pDataMgr->GetLongString(1) : "";
    engine::Label* label =
        ZoScene::sCreateLabel(text, language == kLanguageRussian ? 11.0f : 12.0f, engine::Size(210.0f, 50.0f),
                              engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(118.0f, 38.0f);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1.0f, -1.0f), 0);
    if (g_pDataMgr && g_pDataMgr->useSystemFont) label->setTextColor(engine::Color4B(255, 240, 207, 255));
    ZoScene::sSetLetterColor(text, "<c", label);
    banner->addChild(label);
}

bool MapNode::CheckTouchMenu(engine::Touch* touch) {
    // The banner row has no menu, so a touch on it finds no button.
    if (!m_pMenu) return false;
    engine::MenuItem* item = m_pMenu->getItemForTouch(touch);
    if (!item) return false;
    m_pMenu->setSelectedItem(item);
    // This flag and the menu's selected item are set and cleared together; MapView reads the flag
    // to know whether the touch still belongs to a button.
    m_bTouchMenu = true;
    item->selected();
    return true;
}

// Once the finger leaves, the flag is gone, so sliding back onto the button does not select it
// again.
bool MapNode::CheckingMoveMenu(engine::Touch* touch) {
    if (!m_pMenu || !m_bTouchMenu) return false;
    engine::MenuItem* selected = m_pMenu->getSelectedItem();
    if (selected && m_pMenu->getItemForTouch(touch) == selected) return true;
    if (selected) selected->unselected();
    m_pMenu->setSelectedItem(nullptr);
    m_bTouchMenu = false;
    return false;
}

void MapNode::CheckingEndMenu() {
    if (!m_pMenu) return;
    // Holds the button through its own callback, which may start a scene change. The menu is used
    // again after activate(), so the callback must not destroy this row on the spot.
    engine::RefPtr<engine::MenuItem> selected(m_pMenu->getSelectedItem());
    if (selected) {
        selected->unselected();
        selected->activate();
    }
    m_pMenu->setSelectedItem(nullptr);
    m_bTouchMenu = false;
}

void MapNode::CheckingCancelMenu() {
    if (!m_pMenu) return;
    if (engine::MenuItem* selected = m_pMenu->getSelectedItem()) selected->unselected();
    m_pMenu->setSelectedItem(nullptr);
    m_bTouchMenu = false;
}

// ---- MapView ----

MapView::MapView(float height)
    : ZoScrollView(false), m_fViewHeight(height), m_iShowCount(MapLayout::ShowCount(height)) {
    setDirection(SCROLLVIEW_DIRECTION_VERTICAL);
    // A direct child of the view, so it does not scroll with the rows.
    auto* dessert = new FloatingDessert(height);
    addChild(dessert);
    dessert->release();

    auto* container = new MapContainerNode();
    container->init();
    container->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    // The owner and view height must be set before BindMapNode, whose final positioning does the
    // first culling with them.
    container->m_pMapView = this;
    container->m_iViewHeight = static_cast<int>(height);
    addChild(container);
    container->release();
    m_pContainer = container;
    BindMapNode();
}

// Without a data manager the map is built as if only level 1 were unlocked, with the banner on
// top.
void MapView::BindMapNode() {
    const int unlocked = g_pDataMgr ? g_pDataMgr->unlockLevel : 1;
    const int bannerRow = MapLayout::BannerRow(unlocked);
    const auto click = [this](engine::Ref* sender) { ClickLevelBtn(sender); };
    int next = 1;
    for (int i = 0; i < m_iNodeCount; ++i) {
        auto* row = new MapNode(this, i);
        row->setPosition(0.0f, float(-MapLayout::kRowPitch * i - MapLayout::kTopGap));
        if (i == bannerRow) {
            row->AddTopBanner();
        } else {
            row->AddBtn(next, click);
            // Advances on button rows alone, so the banner leaves no gap in the numbering and the
            // other 210 rows end exactly at level 840.
            next += MapLayout::kButtonsPerRow;
        }
        m_pContainer->addChild(row);
        row->release();
        row->setVisible(false);
        m_pMapNodes[i] = row;
    }
    Init(
        engine::Size(MapLayout::kWidth, m_fViewHeight),
        engine::Size(MapLayout::kWidth, float(MapLayout::kRowPitch * MapLayout::kRows + MapLayout::kTopGap)));
    // Must come after the rows are stored and Init has run: this move makes the first window
    // visible.
    setContainerPosition(engine::Vec2(0.0f, MapLayout::StartY(m_fViewHeight, bannerRow)));
}

void MapView::ClickLevelBtn(engine::Ref* sender) {
    if (!sender || ZoScene::s_bChangeScene) return;
    auto* button = dynamic_cast<MapBtn*>(sender);
    if (!button) return;
    if (g_pSound) g_pSound->PlayList(SOUND_PLAY_CLICK);
    // Stored before the scene change is requested, so the play scene can read the chosen level.
    if (g_pDataMgr) g_pDataMgr->playLevel = button->m_iLevel;
    if (ZoScene::s_pNowScene) ZoScene::s_pNowScene->ChangeShadowScene(SCENE_GAME, 0);
}

// Needs a touched row; the caller checks for null.
void MapView::ForgetTouchRow() {
    m_pTouchMapNode->SetUp();
    m_pTouchMapNode = nullptr;
}

bool MapView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The base call comes first because the row is computed from the touch start it records.
    if (!ZoScrollView::onTouchBegan(touch, event)) return false;
    // With the container at 480, a touch at y 300 gives (300 - 480 + 10) / -78 = 2.18, so row 2,
    // whose top is at 304. Negative values are rejected before the cast, which would turn -0.5
    // into row 0.
    const float r = (m_touchStart.y - m_pContainer->getPositionY() + MapLayout::kTouchBand) /
                    -float(MapLayout::kRowPitch);
    m_pTouchMapNode = (r < 0.0f || r >= float(m_iNodeCount)) ? nullptr : m_pMapNodes[static_cast<int>(r)];
    if (m_pTouchMapNode && !m_pTouchMapNode->CheckTouchMenu(touch)) m_pTouchMapNode->SetDown();
    return true;
}

void MapView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_pTouchMapNode) {
        if (m_pTouchMapNode->m_bTouchMenu && !m_pTouchMapNode->CheckingMoveMenu(touch)) {
            // The finger left the button: the drag starts here, so this step scrolls nothing.
            m_touchStart = m_touchLast = convertTouchToNodeSpace(touch);
            m_scrollDistance = engine::Vec2::ZERO;
        }
        // A row touched beside its buttons is also dropped here, on the first move.
        if (!m_pTouchMapNode->m_bTouchMenu) ForgetTouchRow();
    }
    ZoScrollView::onTouchMoved(touch, event);
    // The button scrolls along with the finger, so a vertical drag may never leave it; this
    // distance, measured in the view's own space, catches that case. A drift of exactly 10 still
    // counts as a tap.
    if (m_pTouchMapNode &&
        std::fabs(m_touchStart.y - convertTouchToNodeSpace(touch).y) > float(MapLayout::kTapDrift)) {
        m_pTouchMapNode->SetUp();
        m_pTouchMapNode->CheckingCancelMenu();
        m_pTouchMapNode = nullptr;
    }
}

void MapView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_pTouchMapNode) {
        MapNode* row = m_pTouchMapNode;
        // Cleared before the button fires, so its callback finds no touch in progress.
        m_pTouchMapNode = nullptr;
        row->SetUp();
        if (row->m_bTouchMenu) row->CheckingEndMenu();
    }
    ZoScrollView::onTouchEnded(touch, event);
}

void MapView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (m_pTouchMapNode) {
        MapNode* row = m_pTouchMapNode;
        m_pTouchMapNode = nullptr;
        row->SetUp();
        row->CheckingCancelMenu();
    }
    ZoScrollView::onTouchCancelled(touch, event);
}
