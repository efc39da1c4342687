#pragma once
// ScrollingNumberAction: counts an integer from one value to another over its duration and hands
// each step to its node, when the node is a ScrollingNumberDelegate (the gold counters of every
// scene, the result popup's score). Other nodes get nothing.
//
// The value at progress t is from + (to - from) × t truncated toward zero, computed in 64 bits,
// and exactly `to` at the end. Main thread only.
#include "engine/core/Action.h"

class ScrollingNumberDelegate {
public:
    virtual ~ScrollingNumberDelegate() = default;
    virtual void updateScrollingNumber(int value) = 0;
};

class ScrollingNumberAction : public engine::ActionInterval {
public:
    // Autoreleased.
    static ScrollingNumberAction* create(int from, int to, float duration);

    ScrollingNumberAction* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    // The value reported at progress t.
    static int sValueAt(int from, int to, float t);

protected:
    ScrollingNumberAction() = default;

    int m_iFrom = 0;
    int m_iTo = 0;

private:
    ScrollingNumberDelegate* m_pDelegate = nullptr;
};
