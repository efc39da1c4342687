// Finishing a stage once the level reader has filled its cells: the start water, centring of the
// used area, border tiles, masks, conveyor belts, the cells where refill starts, the ready items
// bought before the level, and the report to the play controller.
#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "play/OceanWater.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"

namespace {

constexpr int kP = puzzle::kCellPitch;
constexpr const char* kCellMask = "panel/default_panel.png";
constexpr int kTopRow = puzzle::kGridSize - 1;
constexpr float kWaterRiseGap = 0.25f;

void Place(engine::Node* node, float x, float y) { node->setPosition(x, y); }

}  // namespace

bool GameStage::IsFullPanel(int x, int y) {
    Board* cell = GetBoard(x, y);
    if (!cell) return false;
    int kind = cell->GetPndType();
    return kind != PANEL_EMPTY && kind != PANEL_CREATOR;
}

void GameStage::EndLoadLevel(int minX, int minY, int maxX, int maxY) {
    // Step 1, the start water:
    waterLevel = minY - 1;
    OceanWaterUp(oceanWaterCount, true);

    // Step 2, centre the used area (integer halves, truncated toward zero):
    int offX = (8 - minX - maxX) * kP / 2;
    int offY = (8 - minY - maxY) * kP / 2;
    float ox = boardOrigin.x + static_cast<float>(offX);
    float oy = boardOrigin.y + static_cast<float>(offY);
    usedRect.x = static_cast<int>(boardOrigin.x + static_cast<float>(offX + kP * minX));
    usedRect.y = static_cast<int>(boardOrigin.y + static_cast<float>(kP * minY + offY));
    usedRect.width = (maxX - minX + 1) * kP;
    usedRect.height = (maxY - minY + 1) * kP;
    Place(tileLayer, ox, oy);
    Place(boardLayer, ox, static_cast<float>(offY));
    Place(portalLayer, ox, static_cast<float>(offY));
    Place(effectLayer, ox, oy);
    Place(goalOverlay, ox, oy);

    // Step 3, one flag per monkey spawn cell:
    monkeySpawnUsed.reset(new bool[monkeySpawnBoards.size() + 1]());

    // Step 4, border tiles at the grid corners between full and other cells:
    for (int j = puzzle::kGridSize; j >= 0; --j) {
        for (int i = 0; i <= puzzle::kGridSize; ++i) {
            int mask = (IsFullPanel(i - 1, j) ? 1 : 0) + (IsFullPanel(i, j) ? 2 : 0) +
                       (IsFullPanel(i - 1, j - 1) ? 4 : 0) + (IsFullPanel(i, j - 1) ? 8 : 0);
            if (mask == 0 || mask == 15) continue;
            engine::Node* tile = puzzle::MakePicture("tile/tile_" + std::to_string(mask) + ".png");
            Place(tile, static_cast<float>(kP * i), static_cast<float>(kP * j));
            puzzle::AdoptChild(tileLayer, tile, 0);
        }
    }

    // Step 5, the belts and the spawner masks:
    UpdateConveyors();
    AddSpawnMask();

    // Step 6, the refill cells, unless the water already found them:
    if (dropLines.empty()) {
        spawnBottoms.clear();
        GetSpawnableBottomBoards();
    }

    // Step 7, ready items, on the first stage only:
    if (stageIndex == 0) AllocateReadyItems();

    // Step 8, report the stage to the controller:
    if (GameManager::s_pGM) GameManager::s_pGM->EndLoadLevel(this);
}

void GameStage::OceanWaterUp(int rows, bool atStart) {
    if (rows < 1) return;
    int before = waterLevel;
    // Rows above the top one are ignored, however many the caller asks for.
    for (int i = 0; i < rows && waterLevel < kTopRow; ++i) {
        waterLevel += 1;
        if (waterLevel < 0) continue;
        for (int x = 0; x < puzzle::kGridSize; ++x) cells[x][waterLevel]->dropDir = DROP_UP;
    }
    if (waterLevel == before) return;
    // The water view behind the board, made on the stage's first rise.
    if (!water) {
        water = new OceanWater();
        water->setPosition(engine::Vec2::ZERO);
        puzzle::AdoptChild(boardLayer, water, 1);
    }
    water->setVisible(true);
    // The covered rows now flow upwards: the refill cells and arrows follow.
    spawnBottoms.clear();
    ReleaseDropLines();
    GetSpawnableBottomBoards();
    // One rise a row, 0.25 s apart; at set-up only the last is heard.
    std::vector<engine::FiniteTimeAction*> rises;
    OceanWater* view = water;
    for (int r = before; r < waterLevel; ++r) {
        const bool sound = !atStart || r == waterLevel - 1;
        const float y = float(puzzle::kCellPitch * r + 70);
        rises.push_back(engine::CallFunc::create([view, y, sound] { view->WaterUp(y, sound); }));
        rises.push_back(engine::DelayTime::create(kWaterRiseGap));
    }
    water->runAction(engine::Sequence::create(rises));
}

void GameStage::GetSpawnableBottomBoards() {
    if (!dropLines.empty()) return;
    for (int x = 0; x < puzzle::kGridSize; ++x) {
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            Board* cell = cells[x][y];
            if (cell->IsPNDTypeSpawnable() && !cell->IsMoveDropableForDirection()) AddSpawnBottomList(cell);
        }
    }
    SetDropLines();
}

void GameStage::AddSpawnBottomList(Board* cell) { spawnBottoms.push_back(cell); }

void GameStage::UpdateConveyors() {
    conveyorLines.clear();
    conveyorAnims = 0;
    conveyorMoved = false;
    for (int x = 0; x < puzzle::kGridSize; ++x) {
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            Board* cell = cells[x][y];
            if (cell->GetPndType() != PANEL_CONVEYOR || !cell->panel) continue;
            auto* info = dynamic_cast<CONVEYOR_PANEL_INFO*>(cell->panel->info);
            if (!info || (info->type != 0 && info->type != 3)) continue;
            std::vector<Board*> chain;
            std::bitset<puzzle::kCellCount> seen;
            // A ring without a loop end would go round for ever: a cell seen before ends it.
            for (Board* next = cell; next && next->GetPndType() == PANEL_CONVEYOR && !seen.test(next->id);
                 next = ConveyorPanel::GetNext(next)) {
                seen.set(next->id);
                chain.push_back(next);
            }
            conveyorLines.push_back(chain);
        }
    }
}

void GameStage::AddSpawnMask() {
    struct Band {
        engine::Vec2 anchor;
        float scaleX, scaleY, x, y;
    };
    static const Band kBands[4] = {
        {engine::Vec2(0.0f, 0.0f), 9.0f, 2.0f, 0.0f, 314.5f},  // above the grid
        {engine::Vec2(0.0f, 1.0f), 9.0f, 1.0f, 0.0f, 0.0f},    // below
        {engine::Vec2(1.0f, 0.0f), 1.0f, 9.0f, 0.0f, 0.0f},    // left
        {engine::Vec2(0.0f, 0.0f), 1.0f, 9.0f, 314.5f, 0.0f},  // right
    };
    for (const Band& band : kBands) {
        engine::Node* mask = puzzle::MakePicture(kCellMask);
        mask->setAnchorPoint(band.anchor);
        mask->setScale(band.scaleX, band.scaleY);
        Place(mask, band.x, band.y);
        puzzle::AdoptChild(boardStencil, mask, 0);
    }
}

void GameStage::AllocateReadyItems() {
    readyItemsPlaced = false;
    bool* chosen = GameManager::s_bReadyItem;
    if (!chosen[0] && !chosen[1] && !chosen[2]) return;
    static const int kItemKind[3] = {PIECE_BOMB, PIECE_CROSS, PIECE_RAINBOW};
    ExecuteForEachRandomIndex(0, puzzle::kCellCount, [&](int id) {
        PT pt = CellPT(id);
        Board* cell = cells[pt.x][pt.y];
        if (cell->GetPDType() != PIECE_NORMAL || fixedStart[pt.x][pt.y]) return true;
        for (int item = 0; item < 3; ++item) {
            if (!chosen[item]) continue;
            int colour = item == 2 ? COLOR_NONE : cell->GetColorIndex();
            cell->ResetPiece(s_pPieceDef[kItemKind[item]], colour, true, true, false);
            chosen[item] = false;
            readyItemsPlaced = true;
            if (g_pDataMgr && g_pDataMgr->readyItemCount[item] > 0) g_pDataMgr->readyItemCount[item] -= 1;
            return item != 2;
        }
        return false;
    });
    chosen[0] = chosen[1] = chosen[2] = false;
    if (readyItemsPlaced && g_pDataMgr) g_pDataMgr->SaveDataJsonFile();
}

void GameStage::AddPortalConveyor(Board* cell, CONVEYOR_PANEL_INFO* info) {
    engine::Node* mask = puzzle::MakePicture(kCellMask);
    engine::Vec2 at = PositionForBoard(&cell->pt);
    Place(mask, at.x, at.y);
    puzzle::AdoptChild(portalStencil, mask, 0);
    if (info && (info->type == 0 || info->type == 2)) ActiveConveyorInOut(cell, info);
}

void GameStage::ActiveConveyorInOut(Board* cell, CONVEYOR_PANEL_INFO* info) {
    const char* file = g_pDataMgr ? g_pDataMgr->GetConveyorInOutFile(info->type) : nullptr;
    engine::Node* marker = puzzle::MakePicture(file ? file : "unknownp.png");
    engine::Vec2 at = PositionForBoard(&cell->pt);
    Place(marker, at.x, at.y);
    marker->setRotation(-90.0f * static_cast<float>(info->in));
    puzzle::AdoptChild(portalLayer, marker, 1);
}

void GameStage::AddPanelMask(int x, int y) {
    engine::Node* mask = puzzle::MakePicture(kCellMask);
    engine::Vec2 at = PositionForBoard(x, y);
    Place(mask, at.x, at.y);
    puzzle::AdoptChild(boardStencil, mask, 0);
}
