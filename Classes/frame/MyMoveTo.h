#pragma once
// MyMoveTo: a move to a point that runs a callback action once the move has stopped, whether it
// reached its end or was stopped early. Main thread only.
#include "engine/core/ActionMove.h"

class MyMoveTo : public engine::MoveTo {
public:
    // Autoreleased; the callback (usually a CallFunc, may be null) is retained while the action lives.
    static MyMoveTo* create(float duration, const engine::Vec2& position, engine::FiniteTimeAction* callback);

    MyMoveTo* clone() const override;
    void stop() override;

protected:
    MyMoveTo() = default;
    ~MyMoveTo() override;

private:
    engine::FiniteTimeAction* m_pCallback = nullptr;
};
