/*
 * Performs single acts: calling a function, switching the target's visibility or detaching it from
 * its parent. The inherited advance calls update once per start, and the progress value passed in
 * is ignored.
 */
#include "engine/core/ActionInstants.h"

#include "engine/core/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    a->autorelease();
    return a;
}

// The function object is copied, so state captured by value is separate in the clone while
// captured pointers still lead to the same objects.
CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::update(float) {
    if (fn_) fn_();
}

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

Show* Show::clone() const { return create(); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}

Hide* Hide::clone() const { return create(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    a->autorelease();
    return a;
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
