#pragma once
// MapView: the world map's scrolling list of 211 rows, 210 rows of four level buttons (level 1 at
// the top) and one banner row, which is the top row while the unlocked level is below 9 and else
// sits directly above the row that holds it. A vertical ZoScrollView whose container
// (MapContainerNode) shows only the rows that can be on screen.
//
// Tap versus scroll: the rows' menus take no touches of their own. A button fires only when the
// finger went down on it, never left it and never drifted more than 10 points vertically from
// where it went down; the list scrolls with the finger in every case. A tap on a playable level
// stores it in the data manager and changes to the play scene.
//
// Built once per visit of the map (the rows and button looks are not refreshed while it shows).
// Main thread only.
#include "engine/ui/MenuItem.h"
#include "frame/ZoScrollView.h"

namespace engine {
class Menu;
}  // namespace engine

class MapView;

// The list's layout, in points.
struct MapLayout {
    static constexpr int kRows = 211;
    static constexpr int kLevels = 840;
    static constexpr int kButtonsPerRow = 4;
    static constexpr int kRowPitch = 78;        // from one row's top to the next one's
    static constexpr int kRowHeight = 58;       // so 20 points between rows
    static constexpr int kTopGap = 20;          // above the first row
    static constexpr int kTouchBand = 10;       // a row takes touches this far above and below itself
    static constexpr int kTapDrift = 10;        // a finger drifting farther vertically is a scroll
    static constexpr int kBannerFromLevel = 9;  // below it the banner is the top row
    static constexpr float kWidth = 320.0f;
    static constexpr float kButtonY = 29.0f;
    static constexpr float kButtonX[kButtonsPerRow] = {50.0f, 124.0f, 198.0f, 272.0f};

    // Rows needed to fill a view of that height.
    static int ShowCount(float viewHeight);
    // The banner's row for an unlocked level.
    static int BannerRow(int unlockLevel);
    // The container's y that the map opens at.
    static float StartY(float viewHeight, int bannerRow);
    // The first row of the shown window with the container at y.
    static int FirstShownRow(int posY, int viewHeight);
};

// The scroll view's container: every move goes through its position setter, which rounds y to a
// whole point and shows exactly the rows of the window.
class MapContainerNode : public engine::Node {
public:
    MapContainerNode() = default;

    using engine::Node::setPosition;
    void setPosition(float x, float y) override;

    MapView* m_pMapView = nullptr;  // owner
    int m_iViewHeight = 0;
    int m_iPosY = 0;
    int m_iFirstRow = -1;  // -1 before the first culling
    bool m_bInit = false;  // the first position (the scroll view's own initialisation) culls nothing
};

// One row: four buttons in a menu, or the banner.
class MapNode : public engine::Node {
public:
    MapNode(MapView* view, int index);

    void AddBtn(int firstLevel, const engine::MenuCallback& callback);
    void AddTopBanner();

    // Selects the enabled, visible button under the finger; false when there is none (or no menu).
    bool CheckTouchMenu(engine::Touch* touch);
    // False when the finger has left the selected button, which is then unselected.
    bool CheckingMoveMenu(engine::Touch* touch);
    // Unselects the selected button and activates it.
    void CheckingEndMenu();
    // Unselects the selected button without activating it.
    void CheckingCancelMenu();
    void SetDown() {}
    void SetUp() {}

    MapView* m_pMapView;
    int m_iIndex;
    engine::Menu* m_pMenu = nullptr;  // child; null for the banner row
    bool m_bTouchMenu = false;
};

class MapView : public ZoScrollView {
public:
    explicit MapView(float height);

    // Builds the rows and puts the list at its start position.
    void BindMapNode();
    // Every level button's callback.
    void ClickLevelBtn(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    float m_fViewHeight;
    int m_iShowCount;
    int m_iNodeCount = MapLayout::kRows;
    MapNode* m_pMapNodes[MapLayout::kRows] = {};  // children of the container
    MapNode* m_pTouchMapNode = nullptr;

private:
    void ForgetTouchRow();
};
