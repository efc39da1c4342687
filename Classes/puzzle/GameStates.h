#pragma once
// The 22 states of a turn. Each is a process-wide singleton (Instance()) shared by every
// controller; its number is its type. A state calls one phase operation of the current stage,
// once on entry or on every frame, and the operation moves the machine on.
//
// Thread rules: main thread only.
#include "puzzle/StateMachine.h"

class GameManager;

enum GameStateType {
    GM_NONE = 0,
    GM_START_MATCH = 1,
    GM_DROP = 2,
    GM_MATCH = 3,
    GM_HIDDEN = 4,
    GM_CAKE = 5,
    GM_SKULL = 6,
    GM_CONVEYOR = 7,
    GM_CHAMELEON = 8,
    GM_MONKEYJUMP = 9,
    GM_MONKEYSPAWN = 10,
    GM_TIMEBOMB = 11,
    GM_BOTTLE = 12,
    GM_WAIT_MISSION_END = 13,
    GM_CLEAR_GAME_STAGE = 14,
    GM_CLEAR = 15,
    GM_FAIL = 16,
    GM_DETECT_SWAP = 17,
    GM_SHUFFLE = 18,
    GM_IDLE = 19,
    GM_SWAP = 20,
    GM_WAIT_STABLE = 21,
    GM_STATE_COUNT = 22,
};

// Entry records the state's number on the controller; nothing else unless a state says so.
class GameState : public State<GameManager> {
public:
    void Enter(GameManager* owner, int previousType) override;
    void Execute(GameManager*, float) override {}
    void Exit(GameManager*) override {}
};

// A state that counts the seconds since its entry.
class TimedGameState : public GameState {
public:
    void Enter(GameManager* owner, int previousType) override;
    float elapsed = 0.0f;
};

#define TOV_DECLARE_GM_STATE(Name, Base, ...) \
    class Name : public Base {                \
    public:                                   \
        static Name* Instance();              \
        __VA_ARGS__                           \
    };

#define TOV_ENTER void Enter(GameManager* owner, int previousType) override;
#define TOV_EXECUTE void Execute(GameManager* owner, float dt) override;
#define TOV_EXIT void Exit(GameManager* owner) override;

TOV_DECLARE_GM_STATE(GM_STATE_NONE, GameState)
TOV_DECLARE_GM_STATE(GM_STATE_START_MATCH, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_DROP, TimedGameState, TOV_ENTER TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_MATCH, GameState, TOV_ENTER TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_HIDDEN, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_CAKE, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_SKULL, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_CONVEYOR, TimedGameState, TOV_ENTER TOV_EXECUTE TOV_EXIT)
TOV_DECLARE_GM_STATE(GM_STATE_CHAMELEON, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_MONKEYJUMP, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_MONKEYSPAWN, GameState, TOV_ENTER TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_TIMEBOMB, GameState, TOV_ENTER TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_BOTTLE, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_WAIT_MISSION_END, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_CLEAR_GAME_STAGE, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_CLEAR, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_FAIL, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_DETECT_SWAP, GameState, TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_SHUFFLE, GameState, TOV_ENTER)
TOV_DECLARE_GM_STATE(GM_STATE_IDLE, GameState, TOV_ENTER TOV_EXECUTE)
TOV_DECLARE_GM_STATE(GM_STATE_SWAP, GameState)
TOV_DECLARE_GM_STATE(GM_STATE_WAIT_STABLE, TimedGameState, TOV_EXECUTE)

#undef TOV_DECLARE_GM_STATE
#undef TOV_ENTER
#undef TOV_EXECUTE
#undef TOV_EXIT

// The state object of a type 0..21; none for any other number.
State<GameManager>* GameStateOfType(int type);
// "IDLE", "WAIT_STABLE", ... for logs and test messages; "?" for an unknown type.
const char* GameStateName(int type);
