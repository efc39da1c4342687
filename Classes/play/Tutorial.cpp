/*
 * Runs one tutorial step at a time as an overlay. The constructor builds the node tree once and
 * hides it; OpenTutorial takes the controller's current step, clears what the last step cut out,
 * then lets MakeCandyMask light or cut out cells and MakeUIMask light a button. CloseType hands
 * the controller the next step's id, or 0, and hides the overlay again, so a following step needs
 * another OpenTutorial call. The closed flag guards both ends, and touchWindow decides which
 * touches TouchBegan lets through.
 */
#include "play/Tutorial.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/ShadowLayer.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleTypes.h"

namespace {
constexpr const char* kStencilImage = "panel/default_panel.png";
constexpr const char* kFingerImage = "popup/finger.png";
constexpr const char* kSkipImage = "popup/btn_buy.png";
constexpr int kSkipText = 26;
constexpr float kTextSize = 12.0f;
const engine::Color4B kTextOutline(134, 105, 19, 255);
constexpr float kEdgeOffset = 17.0f;

// Cell ids index the marked array in MakeCandyEdge, so every id is checked here before it enters
// cutOutCells.
bool OnBoard(int cell) { return cell >= 0 && cell < puzzle::kCellCount; }

// Null without a controller, so callers check the result before using it.
GameStage* Stage() {
    GameManager* controller = GameManager::s_pGM;
    return controller ? controller->curStage : nullptr;
}

// The world centre of a cell; the window centre without a stage.
engine::Vec2 CellCentre(int cell) {
    GameStage* stage = Stage();
    return stage ? stage->WorldPositionForBoard(cell) : g_WinCenter;
}

// Languages 6 and 9 get the smaller size on the skip button; without a data manager language 0
// applies, which gives 16.
float GetTutorialFontSize() {
    const int language = g_pDataMgr ? g_pDataMgr->language : 0;
    return language == 6 || language == 9 ? 10.0f : 16.0f;
}
}  // namespace

Tutorial::Tutorial(GameScene* owner) : scene(owner) {
    using namespace engine;
    init();
    setAnchorPoint(Vec2(0.0f, 0.5f));
    setPosition(Vec2::ZERO);

    stencilHolder = Node::create();
    clippingNode = ClippingNode::create(stencilHolder);
    // Inverted clipping draws the shadow everywhere except where the stencil has pixels, so each
    // block added to stencilHolder becomes a hole in the dark.
    clippingNode->setInverted(true);
    // Only nearly opaque stencil pixels cut; soft edges of the block picture stay dark.
    clippingNode->setAlphaThreshold(0.99f);
    addChild(clippingNode);
    shadowLayer = ShadowLayer::create();
    // The layer can be null, so each later use checks it; the overlay then works without dimming.
    if (shadowLayer) {
        shadowLayer->setLightPosition(g_WinCenter);
        shadowLayer->setLightSize(0.0f);
        shadowLayer->setShaderLightSize(0.0f);
        clippingNode->addChild(shadowLayer);
    }

    // Added beside the clipping node, not inside it, so the frame tiles are neither clipped nor
    // darkened.
    outlineHolder = Node::create();
    addChild(outlineHolder);

    textLabel = ZoScene::sCreateLabel("", kTextSize, Size(280.0f, 54.0f), TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
    textLabel->setPosition(160.0f, g_fUiCenterY + 338.0f);
    textLabel->enableOutline(kTextOutline, 1);
    addChild(textLabel);

    skipButton = ScaleBtn2::create(
        g_pDataMgr ? g_pDataMgr->GetShortString(kSkipText) : "", kSkipImage,
        [this](Ref* sender) { ClickSkip(sender); }, true, GetTutorialFontSize());
    skipButton->setName("skip");
    skipButton->setPosition(274.0f, g_fUiCenterY + 67.0f);
    addChild(skipButton);

    finger = Sprite::create(kFingerImage);
    // An empty sprite stands in for a missing picture, which spares the later calls a null check.
    if (!finger) finger = Sprite::create();
    // The picture's top left corner is the point that lands on the cell centres the finger moves
    // between.
    finger->setAnchorPoint(Vec2(0.0f, 1.0f));
    finger->setVisible(false);
    finger->setOpacity(0);
    finger->setName("finger");
    addChild(finger);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch and keeps it from listeners behind this node; false lets it
    // travel on.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        return touch->getID() == 0 && TouchBegan(touch->getLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setVisible(false);
}

int Tutorial::FingerCellOf(const stTutorial& s) {
    if (!s) return -1;
    const int cell = s.FingerCell();
    return OnBoard(cell) ? cell : -1;
}

// atoi stops at the comma, so each entry can be read in place without copying. "12,,-1" gives 12
// and 0: the empty middle entry reads as 0 and -1 is dropped. Order and duplicates are kept.
std::vector<int> Tutorial::ParseCells(const char* list) {
    std::vector<int> cells;
    if (!list || !*list) return cells;
    const char* p = list;
    while (true) {
        const int cell = std::atoi(p);
        if (OnBoard(cell)) cells.push_back(cell);
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return cells;
}

const char* Tutorial::GetText(const stTutorial& s) {
    if (!s) return "";
    return s.Text(TextSlotOfLanguage(g_pDataMgr ? g_pDataMgr->language : 0));
}

bool Tutorial::OpenTutorial() {
    GameManager* controller = GameManager::s_pGM;
    // All refusals come before the first change, so a failed call leaves the overlay as it was.
    if (ZoScene::s_bChangeScene || !closed || !controller || !controller->tutorialData) return false;
    closed = false;
    setVisible(true);
    touchWindowOn = false;
    step = controller->tutorialData;

    // Step 17 first shows the board undimmed.
    if (shadowLayer) {
        // A delayed Show from an earlier step must not fire during this one.
        shadowLayer->stopAllActions();
        if (step.Id() == kUndimmedStep) {
            shadowLayer->setVisible(false);
            // Only the shadow waits; text, finger and touch handling are active during these 2.5
            // seconds.
            shadowLayer->runAction(
                engine::Sequence::create(engine::DelayTime::create(kUndimmedTime), engine::Show::create()));
        } else {
            shadowLayer->setVisible(true);
        }
    }
    textLabel->setString(GetText(step));
    // The mask methods only add, so blocks, tiles and cell ids of the previous step have to go
    // before they run.
    stencilHolder->removeAllChildrenWithCleanup(true);
    outlineHolder->removeAllChildrenWithCleanup(true);
    cutOutCells.clear();
    MakeCandyMask();
    MakeUIMask();
    return true;
}

void Tutorial::MakeCandyMask() {
    using namespace engine;
    // Set before the early returns below, so a step without a cell list still has its finger cell.
    targetCell = FingerCellOf(step);
    const std::vector<int> cells = ParseCells(step.CellList());
    const char* list = step.CellList();
    if (!list || !*list) return;
    if (step.CellMode() == 0) {
        // The list read as a number up to its first comma; a first cell off the board lights nothing.
        const int first = std::atoi(list);
        // The raw first entry is used rather than cells[0]: for "-1,30" the parsed list starts
        // with 30 and would light the wrong cell.
        if (!OnBoard(first) || !shadowLayer) return;
        shadowLayer->setLightSize(kCellLight);
        shadowLayer->setShaderLightSize(kCellLight);
        shadowLayer->setLightPosition(CellCentre(first));
        return;
    }
    // The blocks fill cutOutCells, which MakeCandyEdge reads, so the frame has to come second.
    for (int cell : cells) AddStencilBlock(cell);
    MakeCandyEdge();

    const int fingerCell = targetCell;
    if (fingerCell < 0) return;
    touchWindowOn = true;
    const Vec2 f = CellCentre(fingerCell);
    const float half = kCell / 2.0f;
    // A Rect starts at its lower left corner, so half a cell is taken off. A centre of (100, 200)
    // gives an origin of (82.5, 182.5) and a size of 35 by 35.
    touchWindow = Rect(f.x - half, f.y - half, kCell, kCell);
    fingerEnd = f;
    if (GameManager* controller = GameManager::s_pGM) controller->tutorialHint = step.HandKind();
    // Hands 1 to 4 point up, down, right and left, and stretch the window over the neighbour. From
    // that example, up keeps the origin and covers y 182.5 to 252.5. Down and left must also move
    // the origin, since a Rect grows only up and right: down covers y 147.5 to 217.5.
    switch (step.HandKind()) {
        case 1:
            fingerEnd = Vec2(f.x, f.y + kCell);
            touchWindow.size.height = 2 * kCell;
            targetCell += puzzle::kGridSize;
            break;
        case 2:
            fingerEnd = Vec2(f.x, f.y - kCell);
            touchWindow.origin.y -= kCell;
            touchWindow.size.height = 2 * kCell;
            targetCell -= puzzle::kGridSize;
            break;
        case 3:
            fingerEnd = Vec2(f.x + kCell, f.y);
            touchWindow.size.width = 2 * kCell;
            targetCell += 1;
            break;
        case 4:
            fingerEnd = Vec2(f.x - kCell, f.y);
            touchWindow.origin.x -= kCell;
            touchWindow.size.width = 2 * kCell;
            targetCell -= 1;
            break;
        // Other hands keep the one-cell window and start no finger animation.
        default:
            return;
    }
    finger->stopAllActions();
    finger->setPosition(f);
    finger->setVisible(true);
    finger->setOpacity(0);
    // One round takes 1.05 seconds; the finger jumps back to its start while faded out, and the
    // loop runs until CloseType stops it.
    finger->runAction(
        RepeatForever::create(Sequence::create(FadeIn::create(0.3f), MoveTo::create(0.5f, fingerEnd),
                                               FadeOut::create(0.2f), MoveTo::create(0.05f, f))));
}

void Tutorial::AddStencilBlock(int cell) {
    if (!OnBoard(cell)) return;
    engine::Sprite* block = engine::Sprite::create(kStencilImage);
    if (!block) block = engine::Sprite::create();
    // A world position is used as a local one, which lines up as long as the overlay and its
    // parents stay unmoved.
    block->setPosition(CellCentre(cell));
    stencilHolder->addChild(block);
    cutOutCells.push_back(cell);
}

// Frames the cut-out cells by visiting the grid corners around them and choosing a tile by which
// of the four cells at a corner are cut out. Bits 1 and 2 are the upper left and upper right cell,
// 4 and 8 the lower left and lower right. A lone cell at (4, 4) gets tile_2 at corner (4, 4),
// tile_1 at (5, 4), tile_8 at (4, 5) and tile_4 at (5, 5).
void Tutorial::MakeCandyEdge() {
    if (cutOutCells.empty()) return;
    int minX = puzzle::kGridSize, minY = puzzle::kGridSize, maxX = -1, maxY = -1;
    bool marked[puzzle::kCellCount] = {};
    for (int cell : cutOutCells) {
        const int x = cell % puzzle::kGridSize, y = cell / puzzle::kGridSize;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        marked[cell] = true;
    }
    outlineBounds[0] = maxX + 1;
    outlineBounds[1] = maxY + 1;
    outlineBounds[2] = minX;
    outlineBounds[3] = minY;
    auto at = [&](int x, int y) {
        // The box test comes first because corners at the rim ask for columns or rows outside the
        // grid, which would index outside marked or wrap into another row.
        return x >= minX && x <= maxX && y >= minY && y <= maxY && marked[y * puzzle::kGridSize + x];
    };
    GameStage* stage = Stage();
    for (int i = minX; i <= maxX + 1; ++i) {
        for (int h = maxY + 1; h >= minY; --h) {
            const int mask = (at(i - 1, h) ? 1 : 0) | (at(i, h) ? 2 : 0) | (at(i - 1, h - 1) ? 4 : 0) |
                             (at(i, h - 1) ? 8 : 0);
            // With none or all four cells cut out, no edge passes through the corner.
            if (mask == 0 || mask == 15) continue;
            char name[32];
            std::snprintf(name, sizeof name, "tile/tile_%d.png", mask);
            engine::Sprite* tile = engine::Sprite::create(name);
            if (!tile) tile = engine::Sprite::create();
            tile->setName(name);
            const engine::Vec2 corner = stage ? stage->WorldPositionForBoardEdge(i, h) : engine::Vec2::ZERO;
            tile->setPosition(corner + engine::Vec2(kEdgeOffset, kEdgeOffset));
            outlineHolder->addChild(tile);
        }
    }
}

void Tutorial::MakeUIMask() {
    const int target = step.Target();
    GameManager* controller = GameManager::s_pGM;
    // Targets outside 2 to 7 leave the light as MakeCandyMask set it.
    if (target < 2 || target > 7 || !controller || !shadowLayer) return;
    engine::Vec2 pos = g_WinCenter;
    int radius = 0;
    // Fills pos and radius by reference; the centre and 0 are only starting values.
    controller->GetUITutorialPostion(target, pos, radius);
    shadowLayer->setLightSize(float(radius));
    shadowLayer->setShaderLightSize(float(radius));
    shadowLayer->setLightPosition(pos);
}

// Touches inside the finger's window go on to the board; the rest are swallowed.
bool Tutorial::TouchBegan(const engine::Vec2& at) {
    if (!isVisible() || closed || !step) return false;
    if (touchWindowOn && touchWindow.containsPoint(at)) return false;
    // The touch is still claimed after closing, so the tap that ends a step does not also reach
    // the board.
    if (step.HandKind() == 5) CloseType(2);
    return true;
}

void Tutorial::CloseType(int closeType) {
    if (ZoScene::s_bChangeScene || closed) return;
    // NextId has to be read before step is cleared below. During this call closed is still false,
    // so an OpenTutorial made from inside it would return false.
    if (GameManager* controller = GameManager::s_pGM)
        controller->SetCurTutorial(closeType == 2 && step ? step.NextId() : 0);
    closed = true;
    step = stTutorial();
    touchWindowOn = false;
    finger->stopAllActions();
    finger->setVisible(false);
    if (shadowLayer) {
        shadowLayer->stopAllActions();
        shadowLayer->setLightSize(0.0f);
        shadowLayer->setShaderLightSize(0.0f);
    }
    setVisible(false);
}

void Tutorial::OnPlayerMove() {
    if (!closed) CloseType(2);
}

void Tutorial::ClickSkip(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    // Type 1 sets the controller's step to 0, which ends the whole chain and not just this step.
    CloseType(1);
}
