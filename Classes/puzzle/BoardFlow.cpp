// Gravity and refill, one cell at a time: a drop pass calls StealPiece on the lowest cells of the
// flow and each call works its way up by recursion, so every column moves at most one cell a pass.
#include <algorithm>
#include <memory>

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"

namespace {

PieceDef* KindObject(int kind) {
    return kind >= 0 && kind < puzzle::kKindCount ? GameStage::s_pPieceDef[kind] : nullptr;
}

bool InSpawnBottoms(GameStage* stage, Board* cell) {
    return std::find(stage->spawnBottoms.begin(), stage->spawnBottoms.end(), cell) !=
           stage->spawnBottoms.end();
}

}  // namespace

bool Board::s_bRryRightFirst = true;

bool Board::StealPiece(bool ignorePortals) {
    // Step 1, once a pass: find the source, holes skipped.
    if (visited) return false;
    SetNeedDropCheck(false);
    visited = true;
    Board* top = GetStealTopBoard(ignorePortals);
    if (top == this) return false;

    // Step 2, a cell that cannot take a piece now: the request still travels up.
    if (!IsFillable()) {
        int kind = GetPndType();
        if (top && (kind == PANEL_EMPTY || IsFlowingPanelKind(kind))) top->StealPiece(ignorePortals);
        if (IsPndTypeCreator()) return true;
        return CanPassPiece();
    }

    Board* source = nullptr;
    bool spawned = false;
    bool diagonal = false;
    bool take = false;

    if (!top) {
        // Step 3, an edge where the flow starts: spawn, or look diagonally. Horizontal flows read
        // the flag by row.
        int dir = dropDir;
        int index = (dir == DROP_RIGHT || dir == DROP_LEFT) ? pt.y : pt.x;
        if (stage->spawnFlags[SPAWN_DEFAULT][index]) {
            SpawnByDefault();
            spawned = true;
        } else {
            source = GetSideBoardToSteal(this, ignorePortals);
            if (!source) return false;
            diagonal = true;
            take = true;
        }
    } else {
        // Step 4, a source above: take from it when it is ready, else ask it first.
        bool ready = top->IsPndTypeCreator() || top->CanPassPiece();
        // A piece never goes back into a cell it has left: such a top cannot give.
        bool refused = top->HasLeft(this);
        if (ready && top->state == BOARD_STABLE && !refused) {
            source = top;
            take = true;
        } else {
            bool coming = top->StealPiece(ignorePortals);
            bool blocked = top->portalType == PORTAL_ENTRANCE || !top->panel || !top->panel->IsStealable() ||
                           (top->IsFilled() && !top->piece->IsFallable()) || !coming || refused;
            if (!blocked) {
                // A piece will reach the source later.
                SetNeedDropCheck(true);
                return true;
            }
            // Step 6, nothing comes from above: take from a diagonal top.
            source = GetSideBoardToSteal(this, ignorePortals);
            if (!source) return false;
            diagonal = true;
            take = true;
        }
    }

    // Step 5, take from the source: a spawner creates, an entrance copies, any other cell hands
    // its piece over.
    if (take) {
        if (source->IsPndTypeCreator()) {
            SpawnFromCreator(source->GetPndType());
            spawned = true;
        } else if (source->portalType == PORTAL_ENTRANCE && !diagonal) {
            // A portal copies the piece into the exit while the original slides out.
            if (source->IsFilled()) {
                if (source->state != BOARD_STABLE) return true;
                GamePiece* original = source->piece;
                int countdown = original->GetTimeBombTime();
                SpawnPiece(original->def, original->colour, portalType == PORTAL_EXIT, false, false);
                piece->SetTimeBombTime(countdown);
                // The copy is the piece passing through: it remembers where it has been.
                piece->leftCells = original->leftCells;
                piece->leftCells.set(source->id);
                source->MoveOutPiece();
                source->SetNeedDropCheck(true);
            }
        } else {
            if (source->state != BOARD_STABLE) return true;
            if (!source->IsFilled()) return false;
            GamePiece* moving = source->piece;
            source->ChangeGamePiece(nullptr, false);
            ChangeGamePiece(moving, true);
            moving->leftCells.set(source->id);
            source->SetNeedDropCheck(true);
        }
    }

    // Step 7, the fall into this cell, then the refill of the source.
    if (piece && piece->def && piece->sprite) {
        int queueKey = -1;
        int queueSteps = 0;
        if (spawned) {
            int& count = stage->spawnCounts[id];
            count += 1;
            queueKey = id;
            queueSteps = count;
        }
        StartFall(IsEndofDropBottom(ignorePortals), diagonal, queueSteps, queueKey);
        if (source && source->needDropCheck) {
            source->visited = false;
            source->StealPiece(ignorePortals);
        }
    }
    return true;
}

void Board::StartFall(bool landing, bool diagonal, int queueSteps, int queueKey) {
    UnstableCount(1);
    piece->Drop(landing, diagonal, queueSteps, queueKey, [this]() {
        UnstableCount(-1);
        SetNeedMatchCheck(true);
        // The last fall to end leaves a board at rest: checked builds check it.
        if (stage->unstableCount == 0) BoardInvariant::DebugCheck(stage, BoardCheck::Consistent);
    });
}

void Board::LandPiece() {
    if (!IsFilled() || !piece->sprite || !piece->dropPending) return;
    // The piece keeps its spawn-queue place and key: the queue entry is cleared when it moves.
    StartFall(true, false, 0, piece->dropKey);
}

bool Board::HasLeft(const Board* cell) { return IsFilled() && piece->leftCells.test(cell->id); }

Board* Board::GetSideBoardToSteal(Board* cell, bool ignorePortals) {
    Board* right = cell->GetTopRightBoard();
    Board* left = cell->GetTopLeftBoard();
    Board* order[2] = {s_bRryRightFirst ? right : left, s_bRryRightFirst ? left : right};
    s_bRryRightFirst = !s_bRryRightFirst;
    for (Board* candidate : order) {
        if (!candidate) continue;
        bool coming =
            candidate->IsFilled() ? candidate->piece->IsFallable() : candidate->state == BOARD_UNSTABLE;
        if (!coming || !candidate->panel || !candidate->panel->IsStealable()) continue;
        if (candidate->HasLeft(cell)) continue;
        // A piece that can still fall straight down is never taken sideways.
        bool dropEnd = InSpawnBottoms(candidate->stage, candidate) ||
                       (!ignorePortals && candidate->IsPortal()) ||
                       !candidate->GetRealDropableBottomBoard(ignorePortals);
        if (dropEnd) return candidate;
    }
    return nullptr;
}

void Board::SpawnPiece(PieceDef* kind, int colour, bool inSpawnLayer, bool fireCreate, bool atCell) {
    if (!kind) return;
    if (piece) {
        piece->ResetGamePiece(kind, colour, inSpawnLayer, fireCreate, false);
    } else {
        piece = new GamePiece(this, kind, colour, inSpawnLayer, fireCreate, false);
    }
    if (!piece->sprite) return;
    engine::Vec2 at = stage->PositionForBoard(&pt);
    if (!atCell) {
        // New pieces start one cell against the flow and fall in.
        switch (dropDir) {
            case DROP_UP:
                at.y -= puzzle::kCellPitch;
                break;
            case DROP_RIGHT:
                at.x -= puzzle::kCellPitch;
                break;
            case DROP_LEFT:
                at.x += puzzle::kCellPitch;
                break;
            default:
                at.y += puzzle::kCellPitch;
                break;
        }
    }
    piece->sprite->setPosition(at.x, at.y);
}

void Board::SpawnByDefault() {
    PieceDef* chosen = nullptr;
    for (int kind = puzzle::kKindCount - 1; kind >= 0 && !chosen; --kind) {
        if (PieceDef* def = GameStage::s_pPieceDef[kind]) chosen = def->GetSpawnableDefinition(stage, pt.x);
    }
    if (!chosen) chosen = KindObject(PIECE_NORMAL);
    if (chosen) SpawnPiece(chosen, chosen->GetPdColorIndex(stage), false, true, false);
}

bool Board::SpawnSpecial() {
    for (int kind = puzzle::kKindCount - 1; kind >= 0; --kind) {
        PieceDef* def = GameStage::s_pPieceDef[kind];
        PieceDef* chosen = def ? def->GetSpawnableDefinition(stage, pt.x) : nullptr;
        if (chosen) {
            SpawnPiece(chosen, chosen->GetPdColorIndex(stage), false, true, false);
            return true;
        }
    }
    return false;
}

bool Board::SpawnCreatorByType(int kind) {
    PieceDef* def = KindObject(kind);
    if (!def || !def->IsChanceOfSpawn(stage)) return false;
    SpawnPiece(def, def->GetPdColorIndex(stage), false, true, false);
    return true;
}

bool Board::SpawnTreasure() {
    bool spawned = false;
    stage->ExecuteForEachRandomIndex(0, 4, [this, &spawned](int i) {
        PieceDef* def = KindObject(PIECE_TREASURE_1 + i);
        if (!def || !def->IsChanceOfSpawn(stage)) return true;
        SpawnPiece(def, def->GetPdColorIndex(stage), false, true, false);
        spawned = true;
        return false;
    });
    return spawned;
}

void Board::SpawnFromCreator(int panelKind) {
    auto normal = [this]() {
        PieceDef* def = KindObject(PIECE_NORMAL);
        if (def) SpawnPiece(def, def->GetPdColorIndex(stage), false, true, false);
    };
    switch (panelKind) {
        case 11:
            if (!SpawnCreatorByType(PIECE_TIME_BOMB)) normal();
            break;
        case 12:
            if (!SpawnCreatorByType(PIECE_SPIRAL)) normal();
            break;
        case 13:
            if (!SpawnTreasure()) normal();
            break;
        case 14:
            if (!SpawnCreatorByType(PIECE_TIME_BOMB) && !SpawnCreatorByType(PIECE_SPIRAL)) normal();
            break;
        case 15:
            if (!SpawnTreasure() && !SpawnCreatorByType(PIECE_TIME_BOMB)) normal();
            break;
        case 16:
            if (!SpawnTreasure() && !SpawnCreatorByType(PIECE_SPIRAL)) normal();
            break;
        default:
            SpawnByDefault();
            break;
    }
}

void Board::MoveOutPiece() {
    GamePiece* leaving = piece;
    piece = nullptr;
    if (!leaving) return;
    PieceSpr* view = leaving->sprite;
    if (!view) {
        CompleteMoveOutPiece(leaving);
        return;
    }
    stage->ChangePiecePortal(view);
    engine::Vec2 by(0.0f, 0.0f);
    switch (dropDir) {
        case DROP_UP:
            by.y = puzzle::kCellPitch;
            break;
        case DROP_RIGHT:
            by.x = puzzle::kCellPitch;
            break;
        case DROP_LEFT:
            by.x = -puzzle::kCellPitch;
            break;
        default:
            by.y = -puzzle::kCellPitch;
            break;
    }
    // The slide owns the piece: if the view goes before the slide ends, the piece goes with it.
    auto owner = std::make_shared<std::unique_ptr<GamePiece>>(leaving);
    puzzle::RunMoveBy(view, by, GamePiece::s_fDropTime,
                      [this, owner]() { CompleteMoveOutPiece(owner->release()); });
}

void Board::CompleteMoveOutPiece(GamePiece* leaving) {
    leaving->Remove(0.0f, GamePiece::Callback());
    delete leaving;
}
