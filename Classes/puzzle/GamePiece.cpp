/*
 * Gives the piece on a cell its view, moves that view through falls and takes the piece apart when
 * it is hit. A fall is spread over frames: Drop queues RunDropStep, which gathers cell centres in
 * dropPath until a landing step starts one movement along them, and Land finishes it. A null def
 * or sprite is the shared sign that the piece is gone, so Destroy and Remove clear both before any
 * delayed work, which then runs on held copies. The steps of a fall capture the piece itself, so
 * it must live until they run or the view's cleanup cancels them.
 */
#include "puzzle/GamePiece.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

float GamePiece::s_fDropTime = 0.03f;
float GamePiece::s_fSwapTime = 0.1f;

namespace {
constexpr int kBounceTag = 8;
constexpr float kQueueStepGap = 0.03f;  // extra wait per spawn-queue place on top of a cell's drop time
constexpr float kFallTail = 0.1f;
constexpr float kMinHalfSecond = 0.5f;
constexpr float kPowerKeepsView = 0.1f;
}  // namespace

// dropTime is copied here, so a later change to s_fDropTime reaches only pieces made afterwards.
GamePiece::GamePiece(Board* cell, PieceDef* kind, int c, bool spawnLayer, bool fireCreate, bool matchMotion)
    : stage(cell->stage),
      board(cell),
      pt(&cell->pt),
      def(kind),
      inSpawnLayer(spawnLayer),
      colour(c),
      dropTime(s_fDropTime) {
    ChangePiece(spawnLayer, fireCreate, matchMotion);
}

GamePiece::~GamePiece() { dropPath.clear(); }

void GamePiece::RemovePieceSpr(PieceSpr* view) {
    if (view) view->removeFromParentAndCleanup(true);
}

// The old view goes and sprite is cleared first, so a piece without a kind ends up with no view.
// The new view is handed to the stage before the create hook runs, so the hook finds both in
// place.
void GamePiece::ChangePiece(bool spawnLayer, bool fireCreate, bool matchMotion) {
    RemovePieceSpr(sprite);
    sprite = nullptr;
    if (!def) return;
    sprite = PieceSprManager::sGetPieceSpr(stage, def->kind, colour);
    stage->AddPiece(this, spawnLayer);
    if (matchMotion) sprite->MatchMotion();
    if (fireCreate) {
        def->FireOnPieceCreate(this);
        return;
    }
    // Pieces made without their create bookkeeping still set up the views that show state.
    if (def->kind == PIECE_CHAMELEON) {
        // Excluding the piece's own colour makes the next colour differ from the current one.
        sprite->SetNextColor(stage->GetRandomColorIndex(colour));
    } else if (def->kind == PIECE_TIME_BOMB) {
        sprite->SetTimeBombTime(stage->timebombEnable.time);
    }
}

void GamePiece::ResetGamePiece(PieceDef* kind, int c, bool spawnLayer, bool fireCreate, bool matchMotion) {
    // A match turning its origin into a new special keeps the old kind's goal counts right.
    if (def && fireCreate && matchMotion) def->OnPieceDestroy(this, true);
    colour = c;
    // Clearing leftCells below lets the new piece enter cells that the old one had left.
    inSpawnLayer = spawnLayer;
    def = kind;
    dropPending = false;
    leftCells.reset();
    ChangePiece(spawnLayer, fireCreate, matchMotion);
}

bool GamePiece::IsMatchable() { return def && def->matchable; }
bool GamePiece::IsDestroyable() { return def && def->destroyable; }
bool GamePiece::IsSplashHitable() { return def && def->splashHitable; }
bool GamePiece::IsFallable() { return def && def->fallable; }

void GamePiece::SetTimeBombTime(int t) {
    if (sprite) sprite->SetTimeBombTime(t);
}

// The countdown lives on the view, so a piece without one reads 0 and replacing the view drops the
// old value.
int GamePiece::GetTimeBombTime() { return sprite ? sprite->countdown : 0; }

void GamePiece::SetNextColor(int c) {
    if (sprite) sprite->SetNextColor(c);
}

int GamePiece::GetNextColor() { return sprite ? sprite->GetNextColor() : 0; }

// ---- Falls ---------------------------------------------------------------------------------------

void GamePiece::Drop(bool landing, bool diagonal, int queueSteps, int queueKey, Callback done) {
    dropPending = true;
    // The first non-zero queue place holds for the whole fall; later steps cannot change it until
    // a landing sets it back to 0.
    if (dropDelaySteps == 0) dropDelaySteps = queueSteps;
    dropKey = queueKey;
    if (!sprite) {
        if (landing) dropPending = false;
        if (done) done();
        return;
    }
    puzzle::RunNextFrame(sprite, [this, landing, diagonal, done = std::move(done)]() mutable {
        RunDropStep(landing, diagonal, std::move(done));
    });
    // This ends when the landing step is queued, before the view has arrived, so the flag does not
    // tell whether the view is still moving.
    if (landing) dropPending = false;
}

void GamePiece::RunDropStep(bool landing, bool diagonal, Callback done) {
    if (!sprite) {
        if (done) done();
        return;
    }
    // A piece that lands where it waited has its cell on the path already.
    engine::Vec2 centre = stage->PositionForBoard(pt);
    if (dropPath.empty() || dropPath.back() != centre) dropPath.push_back(centre);
    if (!landing) {
        if (done) done();
        return;
    }
    sprite->setScale(1.0f);
    std::vector<engine::Vec2> path;
    path.push_back(sprite->getPosition());
    path.insert(path.end(), dropPath.begin(), dropPath.end());
    sprite->stopActionByTag(kBounceTag);
    // Three cells at the default 0.03 take 0.09 + 0.1 = 0.19 s, and a queue place of 2 delays the
    // start by (0.03 + 0.03) * 2 = 0.12 s.
    float duration = dropTime * static_cast<float>(dropPath.size()) + kFallTail;
    float delay =
        dropDelaySteps >= 1 ? (dropTime + kQueueStepGap) * static_cast<float>(dropDelaySteps) : 0.0f;
    puzzle::RunFall(sprite, path, duration, delay,
                    [this, diagonal, done = std::move(done)]() mutable { Land(diagonal, std::move(done)); });
    dropPath.clear();
    if (dropDelaySteps >= 1) {
        // The count for this key returns to 0 when the fall is handed over, not when the view
        // lands.
        stage->spawnCounts[dropKey] = 0;
        dropDelaySteps = 0;
        dropKey = -1;
    }
}

void GamePiece::Land(bool diagonal, Callback done) {
    if (inSpawnLayer) {
        inSpawnLayer = false;
        if (sprite) stage->ChangePieceNode(sprite);
    }
    if (!diagonal) BounceAction();
    puzzle::PlaySound(SOUND_DROP);
    if (done) done();
}

// The offset points against the flow, 2 points up for a downward drop. Without a cell or a known
// direction it stays zero.
void GamePiece::BounceAction() {
    if (!sprite) return;
    engine::Vec2 offset(0.0f, 0.0f);
    switch (board ? board->dropDir : -1) {
        case DROP_DOWN:
            offset = engine::Vec2(0.0f, 2.0f);
            break;
        case DROP_UP:
            offset = engine::Vec2(0.0f, -2.0f);
            break;
        case DROP_RIGHT:
            offset = engine::Vec2(-2.0f, 0.0f);
            break;
        case DROP_LEFT:
            offset = engine::Vec2(2.0f, 0.0f);
            break;
        default:
            break;
    }
    puzzle::RunBounce(sprite, offset, 0.1f, kBounceTag);
}

// ---- Destroy and removal -------------------------------------------------------------------------

int GamePiece::Destroy(bool noScore, bool performPower, bool, bool minHalfSecond, Callback done) {
    if (!def) {
        if (done) done();
        return 0;
    }
    PieceDef* kind = def;
    if ((kind->kind == PIECE_HORIZONTAL || kind->kind == PIECE_VERTICAL) && sprite) sprite->setVisible(false);
    float wait = kind->ShowEffectDestroy(this);
    if (minHalfSecond) {
        wait = std::max(wait, kMinHalfSecond);
        if (kind->kind == PIECE_MONKEY && sprite) sprite->setVisible(false);
    }
    float powerWait = 0.0f;
    if (performPower) {
        powerWait = kind->PerformPower(this);
        wait = std::max(wait, powerWait);
    }
    // Must run while def, colour and sprite are still set, because the hook is given the piece.
    int score = kind->OnPieceDestroy(this, noScore);

    // The completion works on what the piece was when it was hit, never on the piece object.
    engine::RefPtr<PieceSpr> view(sprite);
    int heldColour = colour;
    Board* cell = board;
    PT* heldPt = pt;
    GameStage* owner = stage;
    // From here the piece counts as none: a second Destroy before completion returns 0 and runs
    // its own callback at once.
    def = nullptr;
    sprite = nullptr;

    bool viewRemoved = false;
    // With a wait of 0.5 and no power the view goes now and completion follows 0.5 s later. A
    // power lasting 0.1 s or more keeps the view until completion.
    if (wait > 0.0f && powerWait < kPowerKeepsView) {
        RemovePieceSpr(view.get());
        viewRemoved = true;
    }
    auto complete = [view, viewRemoved, noScore, score, heldColour, cell, heldPt, owner, kind,
                     done = std::move(done)]() {
        if (!viewRemoved) RemovePieceSpr(view.get());
        if (!noScore && score >= 1) owner->IncreaseScoreStage(score, heldPt, heldColour);
        if (done) done();
        if (kind->kind == PIECE_NORMAL || kind->kind == PIECE_CHAMELEON) {
            owner->CollectType(cell, MISSION_COLOR, heldColour);
        }
    };
    if (wait > 0.0f) {
        // The timer sits on the cell because the view may already be removed, and its cleanup
        // would cancel an action running on it.
        puzzle::RunAfter(cell, wait, std::move(complete));
    } else {
        complete();
    }
    return score;
}

void GamePiece::Remove() {
    def = nullptr;
    RemovePieceSpr(sprite);
    sprite = nullptr;
}

void GamePiece::Remove(float delay, Callback done) {
    def = nullptr;
    // This reference keeps the view alive until the delayed call, since the piece no longer points
    // at it.
    engine::RefPtr<PieceSpr> view(sprite);
    sprite = nullptr;
    if (delay <= 0.0f) {
        RemovePieceSpr(view.get());
        if (done) done();
        return;
    }
    puzzle::RunAfter(board, delay, [view, done = std::move(done)]() {
        RemovePieceSpr(view.get());
        if (done) done();
    });
}
