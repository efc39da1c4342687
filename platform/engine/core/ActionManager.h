#pragma once
// ActionManager: runs every action in tick phase 2, in the order the actions were run (see
// Action.h for the time model).
//
// A node with actions is retained until its last action ends, so a node removed without cleanup
// keeps its paused actions (and stays alive) until it is added again or cleaned up. Removing an
// action gives it stop() once. An action removed while the phase runs is skipped if not yet
// reached; one run meanwhile waits for the next tick. Main thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action, starts it on the target (startWithTarget) and queues its first step.
    // `paused` applies when the target has no actions yet. Misuse, refused: null arguments or an
    // action that is already running.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The oldest action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // ---- Driven by the director ----
    void beginFrame(uint64_t frame) { frame_ = frame; }
    // Phase 2, with the scaled dt.
    void update(float dt);

    size_t getActionCount() const;
    // Actions of finite length whose target is not paused: what "idle" waits for.
    size_t getRunningFiniteCount() const;

private:
    struct Record;
    Record* findRecord(const Node* target) const;
    void detach(Action* action, bool giveStop);
    void compact();

    std::unordered_map<const Node*, Record*> records_;
    std::vector<Action*> entries_;  // run order; null once removed
    uint64_t frame_ = 0;
    bool stepping_ = false;
    bool dirty_ = false;
};

}  // namespace engine
