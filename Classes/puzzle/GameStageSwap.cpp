// The player's side of a stage: a drag becomes a swap, a swap is told valid, invalid or a merge,
// the list of every swap that makes a move, the idle hint, and the shuffle of a board without one.
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Event.h"
#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/Swap.h"

namespace {

// Both tags mark actions run on the stage node. StopSuggest cancels the waiting hint timer by this
// one, so no other action on the stage may reuse the number.
constexpr int kHintTag = 2;
constexpr int kShuffleTag = 3;
constexpr float kHintDelay = 5.0f;
constexpr int kShuffleFlickers = 10;
constexpr float kShuffleFlickerGap = 0.05f;
constexpr int kShufflePasses = 100;

bool IsSwitchableCell(Board* cell) { return cell && cell->panel && cell->panel->IsSwitchable(); }

// IsFilled comes first because the piece is read after it. The cell itself must not be null.
bool TakesNewColours(Board* cell) {
    return cell->IsFilled() && cell->piece->def->matchable && !cell->piece->def->keepColour;
}

// Without a manager this is GM_NONE, which is not GM_IDLE, so TouchMoved then refuses every drag.
int TurnStateType() { return GameManager::s_pGM ? GameManager::s_pGM->turnStateType : GM_NONE; }

}  // namespace

// ---- Drag to move --------------------------------------------------------------------------------

bool GameStage::TouchBegan(engine::Touch* touch) {
    engine::Vec2 local = boardLayer->convertTouchToNodeSpace(touch);
    int x = -1;
    int y = -1;
    if (!ConvertPoint(local, x, y)) {
        touchCell = IntPoint{};
        return true;
    }
    Board* cell = GetBoard(x, y);
    touchCell = IntPoint{x, y};
    // An x of -1 in touchCell means that no cell is held. A cell that may not move is let go here,
    // so TouchMoved returns at once for the whole touch.
    if (!cell->IsFilled() || !cell->IsStable() || !IsSwitchableCell(cell)) touchCell = IntPoint{};
    // Kept apart from touchCell: a frog whose cell cannot be swapped still takes a tap.
    if (cell->GetPDType() == PIECE_FROG) frogBoard = cell;
    return true;
}

// One drag makes at most one swap. A drag that outlives the idle state swaps nothing.
void GameStage::TouchMoved(engine::Touch* touch) {
    if (touchCell.x == -1) return;
    if (TurnStateType() != GM_IDLE) {
        touchCell.x = -1;
        return;
    }
    engine::Vec2 local = boardLayer->convertTouchToNodeSpace(touch);
    int cx = -1;
    int cy = -1;
    if (!ConvertPoint(local, cx, cy)) return;
    // The horizontal test comes first and the step is one cell, however far the finger jumped.
    // From (3,3) to (5,5) gives dx = 1 and dy = 0, so the partner is (4,3).
    int dx = 0;
    int dy = 0;
    if (cx < touchCell.x) {
        dx = -1;
    } else if (cx > touchCell.x) {
        dx = 1;
    } else if (cy < touchCell.y) {
        dy = -1;
    } else if (cy > touchCell.y) {
        dy = 1;
    } else {
        return;
    }
    // Once the finger has left the cell the touch is no longer a tap, even if the swap is refused
    // below.
    frogBoard = nullptr;
    const int x = touchCell.x + dx;
    const int y = touchCell.y + dy;
    if (IsTrySwap(x, y)) TrySwap(x, y);
    // Cleared only after TrySwap, since TrySwap and SwapHandeler read touchCell as the start cell.
    touchCell.x = -1;
}

// A tap on a frog without a drag is a frog click.
void GameStage::TouchEnded(engine::Touch*) {
    touchCell = IntPoint{};
    if (!frogBoard) return;
    Board* cell = frogBoard;
    frogBoard = nullptr;
    // The kind is tested again because the cell may hold another piece by the time the finger
    // lifts, and the cast is valid only for a frog.
    if (cell->GetPDType() == PIECE_FROG) static_cast<FrogPiece*>(cell->piece->def)->OnPieceClick(cell->piece);
}

// A cancelled touch ends like a lifted one, so a pending frog click still goes through.
void GameStage::TouchCancelled(engine::Touch* touch) { TouchEnded(touch); }

// While a tutorial points at a cell, the dragged pair must be exactly the finger cell and the
// target cell, in either order. With finger 20 and target 21, dragging 20 to 21 or 21 to 20
// passes, and 20 to 19 does not. With no tutorial node the target is -1 and no pair of board cells
// passes.
bool GameStage::IsTrySwap(int x, int y) {
    GameManager* controller = GameManager::s_pGM;
    if (!controller || !controller->tutorialData) return true;
    // A finger cell off the board restricts nothing.
    const int finger = Tutorial::FingerCellOf(controller->tutorialData);
    if (finger < 0) return true;
    const int first = CellId(touchCell.x, touchCell.y);
    const int second = CellId(x, y);
    const int target = scene && scene->m_pTutorial ? scene->m_pTutorial->targetCell : -1;
    return (first == finger || second == finger) && (first == target || second == target);
}

// The partner gets the tests that TouchBegan already made on the start cell. A refused partner
// leaves the turn state as it is, so the player can drag again.
void GameStage::TrySwap(int x, int y) {
    Board* start = GetBoard(touchCell.x, touchCell.y);
    Board* other = GetBoard(x, y);
    if (!start || !other || !other->IsFilled() || !other->IsStable() || !IsSwitchableCell(other)) {
        touchCell = IntPoint{};
        return;
    }
    playerSwap->SetSwap(start, other);
    ShowEffectSwap(&start->pt);
    ShowEffectSwap(&other->pt);
    SwapHandeler();
    // Once the state is GM_SWAP, TouchMoved ignores drags until the board is idle again.
    ChangeTurnState(GM_STATE_SWAP::Instance());
}

// The verdict comes from the list that DetectPossibleSwaps built, not from a new look at the
// board, so the list must still describe the board when the player drags.
void GameStage::SwapHandeler() {
    StopSuggest();
    // This call also copies the combination flag into playerSwap, so it has to run before the flag
    // is read below.
    const bool found = IsPossibleSwap(playerSwap);
    puzzle::PlaySound(SOUND_BLOCK_MOVE);
    if (found && !playerSwap->combination) {
        playerSwap->AnimateSwap(true);
    } else if (found) {
        Board* mover = playerSwap->GetStartMoveBoard(touchCell.x, touchCell.y);
        playerSwap->AnimateMerge(mover, playerSwap->GetEndMoveBoard());
    } else {
        playerSwap->AnimateSwap(false);
    }
}

// An invalid swap costs no move.
void GameStage::EndAnimatedSwap(bool valid) {
    playerSwap->EndSwap(valid);
    if (!valid) {
        // The board is as it was before the drag, so possibleSwaps is kept and still holds.
        ChangeTurnState(GM_STATE_IDLE::Instance());
        return;
    }
    // The move is reported before the match state is entered, because that state's Enter already
    // runs a match pass.
    OnPlayerMove();
    ChangeTurnState(GM_STATE_MATCH::Instance());
}

void GameStage::EndAnimatedMerge(Board* first, Board* second) {
    playerSwap->EndAnimateMerge();
    OnPlayerMove();
    // Either piece may be the one that accepts the other. The one that does performs the power and
    // its own piece is passed first, while the two cells keep their order. The returned time is
    // what GM_STATE_WAIT_STABLE waits for before the next drop.
    if (first->IsCombinable(second)) {
        waitTime = first->piece->def->PerformCombinationPower(first, second, first->piece, second->piece);
    } else {
        waitTime = second->piece->def->PerformCombinationPower(first, second, second->piece, first->piece);
    }
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
}

// Runs once for a valid swap or a merge. The hooks take the stage, not a piece, so each kind is
// told once per move however many of its pieces are on the board. The manager is told last.
void GameStage::OnPlayerMove() {
    playerMoved = true;
    splashActive = true;
    TreasurePiece::sOnPlayerMove(this);
    MonkeyPiece::sOnPlayerMove(this);
    TimeBombPiece::sOnPlayerMove(this);
    SpiralPiece::sOnPlayerMove(this);
    MysteryPiece::sOnPlayerMove(this);
    ChameleonPiece::sOnPlayerMove(this);
    CookiePiece::sOnPlayerMove(this);
    BottlePiece::sOnPlayerMove(this);
    if (GameManager::s_pGM) GameManager::s_pGM->OnPlayerMove();
}

// ---- Possible swaps ------------------------------------------------------------------------------

void GameStage::DetectSwap() {
    // DetectPossibleSwaps only appends, so the old list must go first: a leftover swap would make
    // a dead board look playable.
    ReleaseSwapVector();
    if (DetectPossibleSwaps()) {
        ChangeTurnState(GM_STATE_IDLE::Instance());
    } else {
        ChangeTurnState(GM_STATE_SHUFFLE::Instance());
    }
}

bool GameStage::DetectPossibleSwaps() {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* a = cells[x][y];
            if (!a->IsSwapable()) {
                // A piece that cannot match may still merge with a neighbour.
                for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
                    // Looks in every direction from BD_UP to BD_RIGHT, while the neighbour loop
                    // further down looks only towards higher x and y.
                    Board* b = a->GetDirBoard(dir);
                    if (!b || !IsCombinable(a, b)) continue;
                    Swap probe(a, b, true);
                    bool listed = false;
                    // A neighbour scanned earlier may have listed this pair already. The list
                    // holds pointers, so the swaps are compared by value, against a probe on the
                    // stack.
                    for (Swap* swap : possibleSwaps) listed = listed || *swap == probe;
                    if (!listed) possibleSwaps.push_back(new Swap(a, b, true));
                }
                if (!a->IsFilled() || !IsSwitchableCell(a)) continue;
            }
            // Looking only towards x + 1 and y + 1 meets each pair once in this loop: (7,8) and
            // (8,7) have already handled the pairs of (8,8). The limit of 7 keeps the index at 8
            // or below.
            Board* neighbours[2] = {x <= 7 ? cells[x + 1][y] : nullptr, y <= 7 ? cells[x][y + 1] : nullptr};
            for (Board* b : neighbours) {
                if (!b || !b->IsFilled() || !IsSwitchableCell(b)) continue;
                // A merge wins over a line: such a pair is listed as a combination without testing
                // whether the exchange would also match.
                if (a->IsCombinable(b) || b->IsCombinable(a)) {
                    possibleSwaps.push_back(new Swap(a, b, true));
                    continue;
                }
                // Try the exchange on the data alone.
                std::swap(a->piece, b->piece);
                // Only the pieces change places, so each pt still names its own cell. Both ends
                // are tested because either moved piece can complete the line.
                const bool chain = HasChainAtBoard(b->pt.x, b->pt.y) || HasChainAtBoard(a->pt.x, a->pt.y);
                std::swap(a->piece, b->piece);
                if (chain) possibleSwaps.push_back(new Swap(a, b, false));
            }
        }
    }
    return !possibleSwaps.empty();
}

// One side accepting the other is enough, which is why EndAnimatedMerge has to ask which one it
// was.
bool GameStage::IsCombinable(Board* a, Board* b) {
    if (!a || !b || !a->IsFilled() || !b->IsFilled() || !a->IsStable() || !b->IsStable()) return false;
    if (!IsSwitchableCell(a) || !IsSwitchableCell(b)) return false;
    return a->IsCombinable(b) || b->IsCombinable(a);
}

bool GameStage::IsPossibleSwap(Swap* swap) {
    for (Swap* possible : possibleSwaps) {
        if (*possible == *swap) {
            // Written only on a hit. On a miss the argument keeps its old flag, so callers must
            // check the result first.
            swap->combination = possible->combination;
            return true;
        }
    }
    return false;
}

// A listed swap must make the match scan find a match: the piece must be one the scan tests, and
// its neighbours count only as the scan's runs count them.
bool GameStage::HasChainAtBoard(int x, int y) {
    Board* cell = GetBoard(x, y);
    if (!cell || !cell->IsMatchable()) return false;
    const int colour = cell->GetColorIndex();
    // The cell counts as 1 and both directions add to it: two equal pieces on the left and none on
    // the right give 3. Rows and columns are not added together, so one neighbour to the left and
    // one above give 2 and 2, which is no chain.
    auto line = [&](int dirA, int dirB) {
        int count = 1;
        for (int dir : {dirA, dirB}) {
            for (Board* next = cell->GetDirBoard(dir); next && next->IsMatchColor(colour);
                 next = next->GetDirBoard(dir)) {
                count += 1;
            }
        }
        return count;
    };
    return line(BD_LEFT, BD_RIGHT) >= 3 || line(BD_DOWN, BD_UP) >= 3;
}

void GameStage::ReleaseSwapVector() {
    // The hint points into the list, which owns its swaps, so it is stopped and dropped before
    // they are deleted.
    if (hintSwap) {
        hintSwap->StopSuggest();
        hintSwap = nullptr;
    }
    for (Swap* swap : possibleSwaps) delete swap;
    possibleSwaps.clear();
}

// ---- Hint ----------------------------------------------------------------------------------------

void GameStage::SuggestAction() {
    dropLineTime = 10.0f;
    FireOnBoardStable();
    // Runs at every entry to idle, after a refused swap too, so combo and the hint delay start
    // over each time.
    combo = 1;
    engine::Action* timer = engine::Sequence::create(engine::DelayTime::create(kHintDelay),
                                                     engine::CallFunc::create([this] { StartSuggest(); }));
    timer->setTag(kHintTag);
    runAction(timer);
}

// Entering idle after an invalid swap fires these hooks again with no OnPlayerMove in between, so
// a hook must not take each call as a new move.
void GameStage::FireOnBoardStable() {
    TreasurePiece::sOnBoardStable(this);
    MonkeyPiece::sOnBoardStable(this);
    TimeBombPiece::sOnBoardStable(this);
    SpiralPiece::sOnBoardStable(this);
    MysteryPiece::sOnBoardStable(this);
    ChameleonPiece::sOnBoardStable(this);
    CookiePiece::sOnBoardStable(this);
    BottlePiece::sOnBoardStable(this);
}

// The first swap found (lowest row, leftmost cell) is the hint: the same board gives the same hint.
void GameStage::StartSuggest() {
    if (possibleSwaps.empty()) return;
    hintSwap = possibleSwaps.front();
    hintSwap->StartSuggest();
}

// Covers both stages of a hint: the timer still waiting, or the swap already being shown.
void GameStage::StopSuggest() {
    stopAllActionsByTag(kHintTag);
    if (hintSwap) hintSwap->StopSuggest();
    hintSwap = nullptr;
}

// ---- Shuffle -------------------------------------------------------------------------------------

template <class ColourSource>
std::vector<int> GameStage::RecolourBoard(ColourSource colourOf) {
    std::vector<int> painted;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (!TakesNewColours(cell)) continue;
            // The source is asked only for cells that are repainted, so a bag moves on by one
            // entry per painted piece. The colours are kept in scan order, which lets Shuffle
            // compare two passes.
            painted.push_back(colourOf());
            cell->ResetPiece(cell->piece->def, painted.back(), true, false, false);
        }
    }
    return painted;
}

void GameStage::StartShuffle() {
    StopSuggest();
    ReleaseSwapVector();
    puzzle::PlaySound(SOUND_SHUFFLE);
    shuffleStep = 0;
    // The effect runs 11 times: the first 10 calls recolour, and the eleventh, about 10 x 0.05 =
    // 0.5 seconds after the first, calls Shuffle.
    engine::Action* flicker = engine::Repeat::create(
        engine::Sequence::create(engine::CallFunc::create([this] { StartShuffleEffect(); }),
                                 engine::DelayTime::create(kShuffleFlickerGap)),
        kShuffleFlickers + 1);
    flicker->setTag(kShuffleTag);
    runAction(flicker);
}

// The visible flicker: ten random recolourings, then the real shuffle.
void GameStage::StartShuffleEffect() {
    if (shuffleStep < kShuffleFlickers) {
        shuffleStep += 1;
        // Gives colours 1 to 6 from rand, so the flicker uses up none of the bag.
        RecolourBoard([] { return rand() % 6 + 1; });
        return;
    }
    Shuffle();
}

void GameStage::Shuffle() {
    auto fromBag = [this] { return GetRandomColorIndex(-1); };
    const bool bagColours = bagSize >= 1 && colourBag &&
                            !(GameManager::s_pGM && GameManager::s_pGM->GetPlayState() == PHASE_BONUS);
    std::vector<int> last;
    for (int pass = 0; pass < kShufflePasses && possibleSwaps.empty(); ++pass) {
        // Kept so that a repeated pass can restart one entry later than it began. With 50 entries
        // and 50 pieces, a start at 12 comes back to 12, and the second painting starts at 13. A
        // start at 50 has run off the end and means entry 0, so skipping one gives 1.
        const int start = bagCursor;
        std::vector<int> painted = RecolourBoard(fromBag);
        // When the bag's size divides the number of pieces recoloured, every pass would paint the
        // board of the pass before: such a pass skips one bag entry first and paints again.
        if (pass > 0 && bagColours && painted == last) {
            bagCursor = start >= bagSize ? 1 : start + 1;
            painted = RecolourBoard(fromBag);
        }
        last = std::move(painted);
        // The loop condition guarantees an empty list here, so anything found belongs to the
        // colours just painted.
        if (DetectPossibleSwaps()) {
            // The new colours may have made lines: the scan resolves them.
            if (GameManager::s_pGM) GameManager::s_pGM->SetPlayState(PHASE_PLAYING);
            ChangeTurnState(GM_STATE_MATCH::Instance());
            return;
        }
    }
    // A pass that finds a swap has already returned, so this holds only if the list was filled
    // before the call. StartShuffle empties it to let the passes run.
    if (!possibleSwaps.empty()) return;
    // All passes failed. The reason is stored before the fail state is entered, as GetNextExecute
    // does too.
    if (GameManager::s_pGM) GameManager::s_pGM->failKind = FAIL_NO_SWAP;
    ChangeTurnState(GM_STATE_FAIL::Instance());
}
