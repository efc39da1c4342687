#pragma once
// Scale, rotation, opacity and tween actions. Start values are read when the action starts;
// update(1) sets the end value exactly.
#include <cstdint>
#include <string>

#include "engine/core/Action.h"

namespace engine {

// Absolute scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo() = default;
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Relative degrees, clockwise positive.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;
    float delta_ = 0, start_ = 0;
};

// Absolute degrees by the shorter way round (at most 180°; exactly 180° turns clockwise). The
// start is taken as the equal angle from which the turn ends exactly on `angle`.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;
    float end_ = 0, start_ = 0, diff_ = 0;
};

// From the current opacity to `opacity`, rounded to the nearest step.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

private:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

private:
    FadeOut() = default;
};

// Receives the value of an ActionTween run on a node that implements it.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Moves a value linearly from `from` to `to` and hands each step to the target's
// ActionTweenDelegate; a target that is not one gets nothing.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    ActionTween* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ActionTween() = default;
    std::string key_;
    float from_ = 0, to_ = 0;
    ActionTweenDelegate* delegate_ = nullptr;
};

}  // namespace engine
