/*
 * Runs the turn as a state machine: each state is one shared object whose Enter, Execute and Exit
 * hand the work to the GameManager or its current stage. Entering a state first records its number
 * in the manager, then starts its work, and Execute carries on with the frame time while the state
 * lasts. The objects keep little more than their number and a timer, so waits and pending flags
 * live on the stage, where other code sets them before a state is entered. The only change of
 * state made directly here is from the stable wait to the drop; the others are decided by the
 * manager and the stage. The lookups at the end turn a number into its state or its name.
 */
#include "puzzle/GameStates.h"

#include "puzzle/BoardInvariant.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"

namespace {

// The first use of a state makes it and gives it its number.
template <class S>
S* Singleton(int type) {
    // Each class S gets its own pair of statics, so there is one object per state for the whole
    // program, and whatever it stores outlives a single visit.
    static S s_state;
    // A static initialiser runs once, so SetType is called on the first use only and a different
    // type in a later call would be ignored. The comma expression just gives the flag a value.
    static const bool s_bTyped = (s_state.SetType(type), true);
    (void)s_bTyped;
    return &s_state;
}

}  // namespace

// An override calls this before its own work. If that work changes the state again, a number
// recorded afterwards would overwrite the newer one.
void GameState::Enter(GameManager* owner, int) { owner->SetGameState(type); }

void TimedGameState::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    // The object is reused, so time from the last visit must go. Otherwise a second conveyor phase
    // would find its 0.2 seconds already over.
    elapsed = 0.0f;
}

// A new state needs a line below, a case in GameStateOfType and a name at its number in
// GameStateName.
#define TOV_GM_INSTANCE(Name, Type) \
    Name* Name::Instance() { return Singleton<Name>(Type); }

TOV_GM_INSTANCE(GM_STATE_NONE, GM_NONE)
TOV_GM_INSTANCE(GM_STATE_START_MATCH, GM_START_MATCH)
TOV_GM_INSTANCE(GM_STATE_DROP, GM_DROP)
TOV_GM_INSTANCE(GM_STATE_MATCH, GM_MATCH)
TOV_GM_INSTANCE(GM_STATE_HIDDEN, GM_HIDDEN)
TOV_GM_INSTANCE(GM_STATE_CAKE, GM_CAKE)
TOV_GM_INSTANCE(GM_STATE_SKULL, GM_SKULL)
TOV_GM_INSTANCE(GM_STATE_CONVEYOR, GM_CONVEYOR)
TOV_GM_INSTANCE(GM_STATE_CHAMELEON, GM_CHAMELEON)
TOV_GM_INSTANCE(GM_STATE_MONKEYJUMP, GM_MONKEYJUMP)
TOV_GM_INSTANCE(GM_STATE_MONKEYSPAWN, GM_MONKEYSPAWN)
TOV_GM_INSTANCE(GM_STATE_TIMEBOMB, GM_TIMEBOMB)
TOV_GM_INSTANCE(GM_STATE_BOTTLE, GM_BOTTLE)
TOV_GM_INSTANCE(GM_STATE_WAIT_MISSION_END, GM_WAIT_MISSION_END)
TOV_GM_INSTANCE(GM_STATE_CLEAR_GAME_STAGE, GM_CLEAR_GAME_STAGE)
TOV_GM_INSTANCE(GM_STATE_CLEAR, GM_CLEAR)
TOV_GM_INSTANCE(GM_STATE_FAIL, GM_FAIL)
TOV_GM_INSTANCE(GM_STATE_DETECT_SWAP, GM_DETECT_SWAP)
TOV_GM_INSTANCE(GM_STATE_SHUFFLE, GM_SHUFFLE)
TOV_GM_INSTANCE(GM_STATE_IDLE, GM_IDLE)
TOV_GM_INSTANCE(GM_STATE_SWAP, GM_SWAP)
TOV_GM_INSTANCE(GM_STATE_WAIT_STABLE, GM_WAIT_STABLE)

#undef TOV_GM_INSTANCE

// ---- Start ---------------------------------------------------------------------------------------

void GM_STATE_START_MATCH::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteStartMatch();
}

// ---- The cascade: drop, match, wait ----------------------------------------------------------------

void GM_STATE_DROP::Enter(GameManager* owner, int previousType) {
    TimedGameState::Enter(owner, previousType);
    GameManager::s_iDropCount = 0;
    // The stage may be null, here and in the other states that test curStage, and its part is then
    // skipped.
    if (GameStage* stage = owner->curStage) stage->BeginDropPhase();
}

void GM_STATE_DROP::Execute(GameManager* owner, float dt) {
    elapsed += dt;
    // Gets the time since the state was entered, not the length of the frame.
    owner->ExecuteDrop(elapsed);
}

void GM_STATE_MATCH::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    // The first pass runs on entry, without waiting for a frame, and Execute repeats it for as
    // long as the state lasts.
    owner->ExecuteMatch();
}

void GM_STATE_MATCH::Execute(GameManager* owner, float) { owner->ExecuteMatch(); }

// The wait is strict: a wait of 0 still lasts one frame.
void GM_STATE_WAIT_STABLE::Execute(GameManager* owner, float dt) {
    elapsed += dt;
    GameStage* stage = owner->curStage;
    // Both the time and the pieces must be ready: with a waitTime of 0.5 and the last piece
    // settling at 0.8, the drop starts at 0.8. With no stage the state is never left from here.
    if (stage && elapsed > stage->waitTime && stage->unstableCount <= 0) {
        owner->ChangeState(GM_STATE_DROP::Instance());
    }
}

// ---- Obstacle phases -------------------------------------------------------------------------------

void GM_STATE_HIDDEN::Execute(GameManager* owner, float) { owner->ExecuteHidden(); }
void GM_STATE_CAKE::Execute(GameManager* owner, float) { owner->ExecuteCake(); }

// The work is started once, on entry, unlike the hidden and cake phases, which call the manager
// every frame.
void GM_STATE_SKULL::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteSkull();
}

void GM_STATE_CONVEYOR::Enter(GameManager* owner, int previousType) {
    TimedGameState::Enter(owner, previousType);
    // This is the same field that GM_STATE_WAIT_STABLE reads, so the value a merge or
    // GetNextExecute left there is overwritten.
    if (GameStage* stage = owner->curStage) stage->waitTime = 0.2f;
    owner->SetVisibleStencilPortalPortal(false);
}

void GM_STATE_CONVEYOR::Execute(GameManager* owner, float dt) {
    elapsed += dt;
    GameStage* stage = owner->curStage;
    // The time passed on includes the wait, so the first call gets a little over 0.2, not a value
    // near 0.
    if (stage && elapsed > stage->waitTime) owner->ExecuteConveyor(elapsed);
}

// Undoes the change made in Enter. Being in Exit, it runs whichever state comes next.
void GM_STATE_CONVEYOR::Exit(GameManager* owner) { owner->SetVisibleStencilPortalPortal(true); }

void GM_STATE_CHAMELEON::Execute(GameManager* owner, float) { owner->ExecuteChameleon(); }
void GM_STATE_MONKEYJUMP::Execute(GameManager* owner, float) { owner->ExecuteMonkeyJump(); }

void GM_STATE_MONKEYSPAWN::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    // Asks for a bomb phase later in the turn: GetNextExecute reads the flag and goes to
    // GM_STATE_TIMEBOMB, unless a treasure, a match or a met goal comes first.
    if (GameStage* stage = owner->curStage) stage->timeBombPending = true;
}

void GM_STATE_MONKEYSPAWN::Execute(GameManager* owner, float) { owner->ExecuteMonkeySpawn(); }

void GM_STATE_TIMEBOMB::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    // Cleared on entry, or the next GetNextExecute would send the turn back to this state again
    // and again.
    if (GameStage* stage = owner->curStage) stage->timeBombPending = false;
    owner->OnPlayerMoveTimeBomb();
}

void GM_STATE_TIMEBOMB::Execute(GameManager* owner, float) { owner->ExecuteTimeBomb(); }

// GetNextExecute clears bottlePending before it comes here, so the goals are tested again at the
// next decision.
void GM_STATE_BOTTLE::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteBottle();
}

// ---- Stage and level end ---------------------------------------------------------------------------

void GM_STATE_WAIT_MISSION_END::Execute(GameManager* owner, float) { owner->ExecuteWaitMissionEnd(); }

void GM_STATE_CLEAR_GAME_STAGE::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteClearGameStage();
}

void GM_STATE_CLEAR::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteClear();
}

// failKind has to be set before this state is entered, as GetNextExecute and Shuffle do, because
// the fail work starts right here.
void GM_STATE_FAIL::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExcuteFail();
}

// ---- The player's turn -----------------------------------------------------------------------------

void GM_STATE_DETECT_SWAP::Execute(GameManager* owner, float) { owner->ExecuteDetectSwap(); }

// Started once per entry; the state itself does not repeat it frame by frame.
void GM_STATE_SHUFFLE::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    owner->ExecuteShuffle();
}

void GM_STATE_IDLE::Enter(GameManager* owner, int previousType) {
    GameState::Enter(owner, previousType);
    if (GameStage* stage = owner->curStage) {
        // The player gets a board at rest with no line left standing.
        BoardInvariant::DebugCheck(stage, BoardCheck::Scanned);
        // Comes after the check because it runs the pieces' board-stable hooks. It also starts the
        // hint timer that StopSuggest cancels.
        stage->SuggestAction();
    }
}

void GM_STATE_IDLE::Execute(GameManager* owner, float) { owner->ExecuteIdle(); }

// ---- Lookup ----------------------------------------------------------------------------------------

State<GameManager>* GameStateOfType(int type) {
    // Asking for a state also creates it if this is its first use. A number without a case gives
    // null, so the caller has to test the result.
    switch (type) {
        case GM_NONE:
            return GM_STATE_NONE::Instance();
        case GM_START_MATCH:
            return GM_STATE_START_MATCH::Instance();
        case GM_DROP:
            return GM_STATE_DROP::Instance();
        case GM_MATCH:
            return GM_STATE_MATCH::Instance();
        case GM_HIDDEN:
            return GM_STATE_HIDDEN::Instance();
        case GM_CAKE:
            return GM_STATE_CAKE::Instance();
        case GM_SKULL:
            return GM_STATE_SKULL::Instance();
        case GM_CONVEYOR:
            return GM_STATE_CONVEYOR::Instance();
        case GM_CHAMELEON:
            return GM_STATE_CHAMELEON::Instance();
        case GM_MONKEYJUMP:
            return GM_STATE_MONKEYJUMP::Instance();
        case GM_MONKEYSPAWN:
            return GM_STATE_MONKEYSPAWN::Instance();
        case GM_TIMEBOMB:
            return GM_STATE_TIMEBOMB::Instance();
        case GM_BOTTLE:
            return GM_STATE_BOTTLE::Instance();
        case GM_WAIT_MISSION_END:
            return GM_STATE_WAIT_MISSION_END::Instance();
        case GM_CLEAR_GAME_STAGE:
            return GM_STATE_CLEAR_GAME_STAGE::Instance();
        case GM_CLEAR:
            return GM_STATE_CLEAR::Instance();
        case GM_FAIL:
            return GM_STATE_FAIL::Instance();
        case GM_DETECT_SWAP:
            return GM_STATE_DETECT_SWAP::Instance();
        case GM_SHUFFLE:
            return GM_STATE_SHUFFLE::Instance();
        case GM_IDLE:
            return GM_STATE_IDLE::Instance();
        case GM_SWAP:
            return GM_STATE_SWAP::Instance();
        case GM_WAIT_STABLE:
            return GM_STATE_WAIT_STABLE::Instance();
        default:
            return nullptr;
    }
}

const char* GameStateName(int type) {
    // Indexed by state number, so the order must follow the GM_ values. A name too many does not
    // compile, but a missing one leaves a null pointer at the end without an error.
    static const char* const kNames[GM_STATE_COUNT] = {"NONE",
                                                       "START_MATCH",
                                                       "DROP",
                                                       "MATCH",
                                                       "HIDDEN",
                                                       "CAKE",
                                                       "SKULL",
                                                       "CONVEYOR",
                                                       "CHAMELEON",
                                                       "MONKEYJUMP",
                                                       "MONKEYSPAWN",
                                                       "TIMEBOMB",
                                                       "BOTTLE",
                                                       "WAIT_MISSION_END",
                                                       "CLEAR_GAME_STAGE",
                                                       "CLEAR",
                                                       "FAIL",
                                                       "DETECT_SWAP",
                                                       "SHUFFLE",
                                                       "IDLE",
                                                       "SWAP",
                                                       "WAIT_STABLE"};
    // A number out of range gives "?" instead of reading past the table. The result is a string
    // literal and must not be freed.
    return type >= 0 && type < GM_STATE_COUNT ? kNames[type] : "?";
}
