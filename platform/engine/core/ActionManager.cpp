/*
 * Runs the actions of many nodes, keeping each action in two places: entries_, the run order
 * across targets, and the Record of its target, which also holds the pause flag. addAction enters
 * an action in both, and every removal goes through detach, which leaves a null in entries_ until
 * compact closes the gaps. update walks entries_ by index, so actions may be added or removed from
 * inside a step. beginFrame has to advance frame_ between ticks, or newly added actions never
 * become due.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

struct ActionManager::Record {
    Node* target = nullptr;        // retained
    std::vector<Action*> actions;  // run order
    bool paused = false;
};

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Record* ActionManager::findRecord(const Node* target) const {
    auto it = records_.find(target);
    return it == records_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD("runAction");
    if (!action || !target) {
        reportMisuse("runAction with a null action or target");
        return;
    }
    if (action->managed_) {
        reportMisuse("runAction of an action that is already running (clone it)");
        return;
    }
    // For a new target this inserts a null record, filled in below. An existing record keeps its
    // own pause flag and the argument is ignored.
    Record*& rec = records_[target];
    if (!rec) {
        rec = new Record;
        rec->target = target;
        rec->paused = paused;
        target->retain();
    }
    action->retain();
    action->managed_ = true;
    action->record_ = rec;
    // Index into entries_, which lets detach clear the entry without a search. compact rewrites it
    // when entries move.
    action->slot_ = entries_.size();
    // An action added in frame 10 gets 11, so update passes over it until beginFrame has set
    // frame_ to 11.
    action->activeFrom_ = frame_ + 1;
    rec->actions.push_back(action);
    entries_.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Action* action, bool giveStop) {
    if (!action->managed_) return;
    auto* rec = static_cast<Record*>(action->record_);
    Node* target = rec->target;
    // stop() may run or stop other actions of the target; keep it and its record valid meanwhile.
    target->retain();
    // Cleared before stopOnce, so a nested detach of the same action returns at the managed_ test
    // above.
    action->managed_ = false;
    action->record_ = nullptr;
    // Nulling instead of erasing keeps the index of a running update and the other slot_ values
    // valid.
    entries_[action->slot_] = nullptr;
    dirty_ = true;
    rec->actions.erase(std::find(rec->actions.begin(), rec->actions.end(), action));
    if (giveStop) action->stopOnce();
    action->release();
    // Looked up again because stop may have run a new action, which keeps the record, or a nested
    // detach may have deleted it. rec must not be used from here on.
    auto it = records_.find(target);
    if (it != records_.end() && it->second->actions.empty()) {
        delete it->second;
        records_.erase(it);
        // Gives back the reference taken in addAction when the record was created.
        target->release();
    }
    if (!stepping_) compact();
    target->release();
}

// Closes the gaps in place, keeping the order: A, null, B becomes A, B, and the slot_ of B drops
// from 2 to 1. out never passes the entry being read, so no unread entry is overwritten.
void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    size_t out = 0;
    for (Action* a : entries_) {
        if (!a) continue;
        a->slot_ = out;
        entries_[out++] = a;
    }
    entries_.resize(out);
}

void ActionManager::removeAction(Action* action) {
    if (action) detach(action, true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) detach(a, true);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Record* rec = findRecord(target);
    if (!rec) return;
    // A retained copy, because detach erases from rec->actions and may delete rec. A match that an
    // earlier stop already removed is skipped by the managed_ test in detach.
    std::vector<RefPtr<Action>> matching;
    for (Action* a : rec->actions) {
        if (a->getTag() == tag) matching.emplace_back(a);
    }
    for (const RefPtr<Action>& a : matching) detach(a.get(), true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Record* rec = findRecord(target);
    if (!rec) return;
    // Actions that stop() runs anew on the target are left running. Each stop() may end others.
    const std::vector<RefPtr<Action>> all(rec->actions.begin(), rec->actions.end());
    for (const RefPtr<Action>& a : all) detach(a.get(), true);
}

void ActionManager::removeAllActions() {
    // Collected first, since removing the last action of a target erases its entry from records_.
    std::vector<Node*> targets;
    targets.reserve(records_.size());
    for (auto& kv : records_) targets.push_back(kv.second->target);
    for (Node* t : targets) {
        t->retain();
        removeAllActionsFromTarget(t);
        t->release();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Record* rec = findRecord(target);
    if (!rec) return nullptr;
    for (Action* a : rec->actions) {
        if (a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Record* rec = findRecord(target);
    return rec ? rec->actions.size() : 0;
}

// Has no effect on a target without actions: the flag lives in the Record and goes away with it.
void ActionManager::pauseTarget(Node* target) {
    if (Record* rec = findRecord(target)) rec->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Record* rec = findRecord(target)) rec->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Record* rec = findRecord(target);
    return rec && rec->paused;
}

size_t ActionManager::getActionCount() const {
    size_t n = 0;
    for (auto& kv : records_) n += kv.second->actions.size();
    return n;
}

size_t ActionManager::getRunningFiniteCount() const {
    size_t n = 0;
    for (const Action* a : entries_) {
        // Null entries occur when this is called during update, before compact has run.
        if (!a || static_cast<const Record*>(a->record_)->paused) continue;
        auto* f = dynamic_cast<const FiniteTimeAction*>(a);
        if (f && f->isFiniteLength()) ++n;
    }
    return n;
}

void ActionManager::update(float dt) {
    stepping_ = true;
    // Entries appended meanwhile belong to this tick and wait for the next (activeFrom_).
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Read by index each time, since addAction may reallocate entries_ during a step.
        Action* a = entries_[i];
        if (!a) continue;
        auto* rec = static_cast<Record*>(a->record_);
        if (rec->paused || a->activeFrom_ > frame_) continue;
        // detach drops the manager's reference, which may be the last one, while the action is
        // still in use here.
        a->retain();
        {
            CallbackGuard guard(rec->target);
            a->step(dt);
            // step may have removed the action itself, so managed_ is tested before asking whether
            // it is done.
            if (a->managed_ && a->isDone()) detach(a, true);
        }
        a->release();
    }
    stepping_ = false;
    compact();
}

}  // namespace engine
