#pragma once
// A finite-state machine driven once per frame by its owner. A state does its work when it is
// entered or on every frame; the work itself moves the machine on. States keep no data between two
// entries beyond their type, so one object per state serves every owner.
//
// Ownership: the machine owns neither its owner nor its states. Thread rules: main thread only.
// A state change may happen inside Enter of another state; the outer Enter must not touch the
// machine afterwards.

template <class T>
class State {
public:
    virtual ~State() = default;
    // previousType is the type of the state left, 0 when there was none.
    virtual void Enter(T* owner, int previousType) = 0;
    virtual void Execute(T* owner, float dt) = 0;
    virtual void Exit(T* owner) = 0;
    // No state answers messages.
    virtual bool OnMessage(T*, int) { return false; }
    virtual void SetType(int t) { type = t; }
    virtual int GetType() { return type; }

    int type = 0;
};

template <class T>
class StateMachine {
public:
    // The machine starts in `initial`, which is entered with previous type 0.
    StateMachine(T* machineOwner, State<T>* initial)
        : owner(machineOwner), current(initial), previous(initial) {
        current->Enter(owner, 0);
    }
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Leaves the current state and enters `next`.
    void ChangeState(State<T>* next) {
        previous = current;
        current->Exit(owner);
        current = next;
        current->Enter(owner, previous ? previous->GetType() : 0);
    }

    void Update(float dt) { current->Execute(owner, dt); }

    State<T>* GetCurrentState() const { return current; }
    State<T>* GetPreviousState() const { return previous; }

    T* owner;
    State<T>* current;
    State<T>* previous;
};
