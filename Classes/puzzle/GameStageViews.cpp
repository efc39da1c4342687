// The stage's side of the cells' pictures, scores and effects: where each view goes in the
// stage's layers, and the requests the board makes of the scoring and effect code.
#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "play/BoardEffects.h"
#include "play/PanelSprManager.h"
#include "play/PieceSprManager.h"
#include "play/SpineActors.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "skeleton/SkeletonNode.h"

namespace {

// z-orders in the board layer and the portal layer.
constexpr int kZFloor = 0;
constexpr int kZHidden = 2;
constexpr int kZShade = 3;
constexpr int kZPanelUnder = 4;
constexpr int kZPiece = 5;
constexpr int kZPanelOver = 6;
constexpr int kZPortalBack = 7;
constexpr int kZPortalPiece = 0;
constexpr int kZPortalFront = 1;
constexpr int kZGold = 3;
// z-orders on the effect layer.
constexpr int kZBreak = 3;
constexpr int kBreakFragments = 4;

}  // namespace

void GameStage::AddPanel(BoardPanel* panel, bool overPiece) {
    engine::Vec2 at = PositionForBoard(panel->pt);
    panel->panelSpr->setPosition(at.x, at.y);
    puzzle::AdoptChild(boardLayer, panel->panelSpr, overPiece ? kZPanelOver : kZPanelUnder);
}

void GameStage::AddDefaultPanel(BoardPanel* panel) {
    engine::Vec2 at = PositionForBoard(panel->pt);
    panel->floorSpr->setPosition(at.x, at.y);
    puzzle::AdoptChild(boardLayer, panel->floorSpr, kZFloor);
}

void GameStage::AddPiece(GamePiece* piece, bool inSpawnLayer) {
    engine::Vec2 at = PositionForBoard(piece->pt);
    piece->sprite->setPosition(at.x, at.y);
    if (inSpawnLayer) {
        puzzle::AdoptChild(portalLayer, piece->sprite, kZPortalPiece);
    } else {
        puzzle::AdoptChild(boardLayer, piece->sprite, kZPiece);
    }
}

void GameStage::ChangePieceNode(PieceSpr* view) { puzzle::MoveToLayer(view, boardLayer, kZPiece); }
void GameStage::ChangePiecePortal(PieceSpr* view) { puzzle::MoveToLayer(view, portalLayer, kZPortalPiece); }

void GameStage::AddShade(Board* cell, int level) {
    engine::Node* picture = puzzle::MakePicture(puzzle::ShadeFileName(level, hiddenGoal));
    engine::Vec2 at = PositionForBoard(&cell->pt);
    picture->setPosition(at.x, at.y);
    cell->shadeSpr = picture;
    puzzle::AdoptChild(boardLayer, picture, kZShade);
}

// The anchor cell's centre lies on the picture's first cell; the cell turns the picture.
void GameStage::AddHidden(Board* anchor, int type) {
    hiddenBoards.push_back(anchor);
    static const float kAnchor[4][2] = {{0.5f, 0.75f}, {0.5f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.83f}};
    int t = type >= 1 && type <= 3 ? type : 0;
    puzzle::RemovePicture(anchor->hiddenSpr);
    engine::Node* picture = puzzle::MakePicture(puzzle::HiddenFileName(type));
    picture->setAnchorPoint(engine::Vec2(kAnchor[t][0], kAnchor[t][1]));
    engine::Vec2 at = PositionForBoard(&anchor->pt);
    picture->setPosition(at.x, at.y);
    anchor->hiddenSpr = picture;
    puzzle::AdoptChild(boardLayer, picture, kZHidden);
}

void GameStage::AddGoldItem(Board* cell) {
    engine::Node* picture =
        puzzle::MakePicture(g_pDataMgr ? g_pDataMgr->GetGoldItemFileName() : "panel/p_gold.png");
    engine::Vec2 at = PositionForBoard(&cell->pt);
    picture->setPosition(at.x, at.y);
    puzzle::AdoptChild(boardLayer, picture, kZGold);
}

// The marker sits on the edge pieces leave the cell by.
void GameStage::AddTreasureGoalSpr(Board* cell) {
    engine::Node* marker = engine::make<TreasureGoal>();
    marker->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    engine::Vec2 at = PositionForEtc(cell, false);
    marker->setPosition(at.x, at.y);
    static const float kRotation[4] = {0.0f, 180.0f, 270.0f, 90.0f};
    int dir = cell->dropDir >= DROP_DOWN && cell->dropDir <= DROP_LEFT ? cell->dropDir : DROP_DOWN;
    marker->setRotation(kRotation[dir]);
    cell->treasureGoalSpr = marker;
    goalOverlay->addChild(marker, 0);
}

void GameStage::AddPortal(Board* cell, bool entrance) {
    static const float kRotation[4] = {0.0f, 180.0f, 270.0f, 90.0f};
    int dir = cell->dropDir >= DROP_DOWN && cell->dropDir <= DROP_LEFT ? cell->dropDir : DROP_DOWN;
    engine::Vec2 centre = PositionForBoard(&cell->pt);
    // The front picture sits on the edge pieces leave by (entrance) or enter by (exit).
    static const float kLeaveEdge[4][2] = {{0.0f, -17.0f}, {0.0f, 17.0f}, {17.0f, 0.0f}, {-17.0f, 0.0f}};
    float sign = entrance ? 1.0f : -1.0f;
    if (cell->portalBackSpr) {
        cell->portalBackSpr->setRotation(kRotation[dir]);
        cell->portalBackSpr->setPosition(centre.x, centre.y);
        puzzle::AdoptChild(boardLayer, cell->portalBackSpr, kZPortalBack);
    }
    if (cell->portalFrontSpr) {
        cell->portalFrontSpr->setRotation(kRotation[dir]);
        cell->portalFrontSpr->setPosition(centre.x + sign * kLeaveEdge[dir][0],
                                          centre.y + sign * kLeaveEdge[dir][1]);
        puzzle::AdoptChild(tileLayer, cell->portalFrontSpr, kZPortalFront);
    }
    engine::Node* mask = puzzle::MakePicture("panel/default_panel.png");
    mask->setPosition(centre.x, centre.y);
    puzzle::AdoptChild(portalMask, mask, 0);
    if (entrance) portalCount += 1;
}

// ---- Effects -------------------------------------------------------------------------------------
// None of them changes the board; each effect removes itself.

void GameStage::ShowBreakEffect(PT* pt, int kind) {
    engine::Vec2 at = PositionForBoard(pt);
    for (int part = 0; part < kBreakFragments; ++part) {
        auto* fragment = new BreakSpr(kind, part);
        fragment->setPosition(at.x, at.y);
        puzzle::AdoptChild(effectLayer, fragment, kZBreak);
    }
}

// Shade fragments by level: 9 to 11, or 12 to 14 on a hidden-object stage.
void GameStage::ShowShadeEffect(PT* pt, int level) {
    int effect = level == 2 ? 13 : level == 3 ? 14 : 12;
    ShowBreakEffect(pt, hiddenGoal ? effect : effect - 3);
}
