// The first obstacle phases after a cascade has settled: hidden objects come out from under the
// shade, ready cakes burst, and, once per player move, a skull grows and the conveyor belts move one
// cell. Each phase switches the turn machine on itself; a phase that starts animations counts them
// and is called again until they have ended.
#include <bitset>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

#include "play/PanelSprManager.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleEngine.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr float kCakeSmokeScale = 5.0f;
constexpr float kCakeRingDelay = 0.05f;
constexpr int kMaxSkullGrowth = 3;
constexpr float kBeltMoveTime = 0.4f;
constexpr int kBeltLoopStart = 3;
constexpr int kBeltLoopEnd = 4;

CONVEYOR_PANEL_INFO* BeltInfo(Board* cell) {
    if (!cell || !cell->panel || !cell->panel->info || cell->panel->info->ptype != PANEL_CONVEYOR)
        return nullptr;
    return static_cast<CONVEYOR_PANEL_INFO*>(cell->panel->info);
}

int BeltType(Board* cell) {
    CONVEYOR_PANEL_INFO* info = BeltInfo(cell);
    return info ? info->type : -1;
}

void SetBeltOn(Board* cell, bool on) {
    if (!cell->panel) return;
    if (auto* view = dynamic_cast<ConveyorSpr*>(cell->panel->panelSpr)) view->SetOn(on);
}

template <class Fn>
void ForEachCell(GameStage* stage, Fn fn) {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) fn(stage->GetBoard(x, y));
    }
}

}  // namespace

// ---- Hidden objects ------------------------------------------------------------------------------

bool GameStage::IsCollectHidden(std::list<Board*>& list) {
    for (Board* cell : list) {
        if (cell->GetShade() > 0) return false;
    }
    return true;
}

void GameStage::Hidden() {
    for (auto it = hiddenBoards.begin(); it != hiddenBoards.end();) {
        Board* anchor = *it;
        std::list<Board*> covered = anchor->hiddenCells;
        covered.push_front(anchor);
        if (!IsCollectHidden(covered)) {
            ++it;
            continue;
        }
        // Without an unfinished hidden goal the picture just goes.
        CollectHidden(anchor);
        anchor->DeleteHidden();
        it = hiddenBoards.erase(it);
    }
    ChangeTurnState(GM_STATE_CAKE::Instance());
}

// ---- Cakes ---------------------------------------------------------------------------------------

void GameStage::Cake() {
    if (cakeAnims >= 1) return;
    if (cakeBurst) {
        // The burst has settled: the board refills and the chain runs again for the next cake.
        cakeBurst = false;
        cakeBoard = nullptr;
        waitTime = 0.0f;
        ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
        return;
    }
    cakeBoards.clear();
    Board* root = nullptr;
    ForEachCell(this, [&](Board* cell) {
        if (!root && cell->GetPndType() == PANEL_CAKE_A && CakePanel::IsExplodable(cell->panel)) root = cell;
    });
    if (root) {
        cakeBoards.push_back(root);
        CakePanel::GetOtherCakes(root->panel, cakeBoards);
        cakeBurst = true;
        cakeBoard = root;
        CakePerformPower();
        StartShakeAction();
        ShowEffectDestroy(kSmokeParticle, &root->pt, kCakeSmokeScale, s_fEffectDestroyTime, true);
        cakeBoard = nullptr;
        return;
    }
    if (playerMoved) {
        playerMoved = false;
        ChangeTurnState(GM_STATE_SKULL::Instance());
        return;
    }
    GetNextExecute();
}

// Every cell but cake quarters is hit once, 0.05 s later per ring away from the nearest quarter.
void GameStage::CakePerformPower() {
    std::bitset<puzzle::kCellCount> done;
    for (Board* quarter : cakeBoards) {
        done.set(quarter->id);
        cakeAnims += 1;
        quarter->panel->Destroy(false, true, [this](bool) { cakeAnims -= 1; });
    }
    for (int d = 1; d <= puzzle::kGridSize - 1; ++d) {
        for (Board* quarter : cakeBoards) {
            Board::List ring;
            quarter->GetBoardsFromDistance(ring, d);
            for (Board* cell : ring) {
                if (done.test(cell->id) || (cell->panel && cell->panel->IsPndTypeCake())) continue;
                done.set(cell->id);
                cakeAnims += 1;
                cell->Hit(kCakeRingDelay * static_cast<float>(d), [this]() { cakeAnims -= 1; });
            }
        }
    }
    cakeBoards.clear();
}

// ---- Skulls --------------------------------------------------------------------------------------

void GameStage::GetBoardsByPanelType(std::list<Board*>& list, int kind) {
    ForEachCell(this, [&](Board* cell) {
        if (cell->GetPndType() == kind) list.push_back(cell);
    });
}

bool GameStage::IsProliferatableBoard(Board* cell) {
    return cell && cell->GetPndType() == PANEL_BASIC && cell->GetPDType() == PIECE_NORMAL && !cell->gold;
}

void GameStage::GetProliferatableBoards(std::map<Board*, int>& candidates, Board* source) {
    for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
        Board* next = source->GetDirBoard(dir);
        if (IsProliferatableBoard(next)) candidates[next] = source->panel ? source->panel->strength : 0;
    }
}

void GameStage::Skull() {
    if (SkullPanel::s_iDestroyedCount > 0) {
        SkullPanel::ResetDestroyedCount();
        ChangeTurnState(GM_STATE_CONVEYOR::Instance());
        return;
    }
    std::list<Board*> sources;
    GetBoardsByPanelType(sources, PANEL_SKULL);
    GetBoardsByPanelType(sources, PANEL_FACTORY);
    std::map<Board*, int> found;
    for (Board* source : sources) GetProliferatableBoards(found, source);
    // Candidates in cell order, so a seeded board grows the same skull every run.
    std::map<int, std::pair<Board*, int>> candidates;
    for (const auto& [cell, strength] : found) candidates[cell->id] = {cell, strength};
    if (!candidates.empty()) {
        auto chosen = std::next(candidates.begin(), rand() % static_cast<int>(candidates.size()));
        Board* cell = chosen->second.first;
        int strength = chosen->second.second;
        if (strength < 1) strength = 1;
        if (strength > kMaxSkullGrowth) strength = kMaxSkullGrowth;
        cell->RemovePiece();
        // The skull takes no piece: nothing is to fall into it.
        cell->SetNeedDropCheck(false);
        cell->CreateSkull(s_pPanelDef[PANEL_SKULL], strength);
    }
    SkullPanel::ResetDestroyedCount();
    ChangeTurnState(GM_STATE_CONVEYOR::Instance());
}

// ---- Conveyor belts ------------------------------------------------------------------------------

void GameStage::Conveyor() {
    if (conveyorAnims >= 1) return;
    if (conveyorMoved) {
        conveyorMoved = false;
        for (const std::vector<Board*>& belt : conveyorLines) {
            for (Board* cell : belt) SetBeltOn(cell, false);
        }
        ChangeTurnState(GM_STATE_CHAMELEON::Instance());
        return;
    }
    if (unstableCount >= 1) return;

    bool started = false;
    for (const std::vector<Board*>& belt : conveyorLines) {
        const int n = static_cast<int>(belt.size());
        if (n == 0) continue;
        // Only a belt from a loop start to a loop end is closed; every other belt, unpaired ones
        // included, drops its end piece out and brings a copy in at its start.
        const bool loop = BeltType(belt[0]) == kBeltLoopStart && BeltType(belt[n - 1]) == kBeltLoopEnd;
        GamePiece* end = nullptr;
        for (int j = n - 1; j >= 0; --j) {
            Board* cell = belt[static_cast<size_t>(j)];
            bool fromPortal = false;
            if (j == n - 1) {
                end = cell->piece;
                cell->ChangeGamePiece(j > 0 ? belt[static_cast<size_t>(j - 1)]->piece : nullptr, false);
                if (!loop && end) {
                    if (end->def && end->sprite) {
                        ChangePiecePortal(end->sprite);
                        engine::Vec2 out = end->sprite->getPosition();
                        ConveyorPanel::GetOutPosition(cell, out);
                        conveyorAnims += 1;
                        MovePieceAndRemove(end, out);
                    } else {
                        GamePiece::RemovePieceSpr(end->sprite);
                        delete end;
                        end = nullptr;
                    }
                }
            }
            if (j == 0) {
                if (loop) {
                    cell->ChangeGamePiece(end, false);
                } else if (end && end->def && end->sprite) {
                    auto* copy = new GamePiece(cell, end->def, end->colour, true, false, false);
                    copy->SetTimeBombTime(end->GetTimeBombTime());
                    copy->SetNextColor(end->GetNextColor());
                    engine::Vec2 in = copy->sprite->getPosition();
                    ConveyorPanel::GetInPosition(cell, in);
                    copy->sprite->setPosition(in.x, in.y);
                    auto* oldFrog = dynamic_cast<FrogSpr*>(end->sprite);
                    auto* newFrog = dynamic_cast<FrogSpr*>(copy->sprite);
                    if (oldFrog && newFrog) newFrog->AddEatingCount(oldFrog->eatenCount, false);
                    cell->ChangeGamePiece(copy, false);
                    fromPortal = true;
                } else {
                    cell->ChangeGamePiece(nullptr, false);
                }
            } else if (j < n - 1) {
                cell->ChangeGamePiece(belt[static_cast<size_t>(j - 1)]->piece, false);
            }
            if (cell->IsFilled()) {
                cell->SetBoardState(BOARD_BUSY);
                conveyorAnims += 1;
                MovePieceToBoardCenter(cell, PositionForBoard(&cell->pt), fromPortal);
                started = true;
            }
            SetBeltOn(cell, true);
        }
    }
    if (started) {
        conveyorMoved = true;
        return;
    }
    ChangeTurnState(GM_STATE_CHAMELEON::Instance());
}

// The moves are timed on the stage and the cell, so a view that goes early never leaves a count up.
void GameStage::MovePieceAndRemove(GamePiece* piece, const engine::Vec2& point) {
    if (piece->sprite) puzzle::RunMoveTo(piece->sprite, point, kBeltMoveTime, 0.0f, nullptr);
    // The call owns the piece, which is on no cell any more: if the stage goes first (the player
    // leaves mid-move), the piece goes with the call.
    auto owner = std::make_shared<std::unique_ptr<GamePiece>>(piece);
    puzzle::RunAfter(this, kBeltMoveTime, [this, owner]() { CompleteMovePieceAndRemove(owner->release()); });
}

void GameStage::CompleteMovePieceAndRemove(GamePiece* piece) {
    GamePiece::RemovePieceSpr(piece->sprite);
    piece->sprite = nullptr;
    delete piece;
    conveyorAnims -= 1;
}

void GameStage::MovePieceToBoardCenter(Board* cell, const engine::Vec2& point, bool fromPortalLayer) {
    if (cell->IsFilled() && cell->piece->sprite) {
        puzzle::RunMoveTo(cell->piece->sprite, point, kBeltMoveTime, 0.0f, nullptr);
    }
    puzzle::RunAfter(cell, kBeltMoveTime, [this, cell, fromPortalLayer]() {
        CompleteMovePieceToBoardCenter(cell, fromPortalLayer);
    });
}

void GameStage::CompleteMovePieceToBoardCenter(Board* cell, bool fromPortalLayer) {
    if (cell->IsFilled()) {
        GamePiece* piece = cell->piece;
        if (piece->sprite) {
            engine::Vec2 centre = PositionForBoard(&cell->pt);
            piece->sprite->setPosition(centre.x, centre.y);
            if (fromPortalLayer) ChangePieceNode(piece->sprite);
        }
        piece->inSpawnLayer = false;
        cell->SetNeedMatchCheck(true);
    }
    cell->SetBoardState(BOARD_STABLE);
    conveyorAnims -= 1;
}
