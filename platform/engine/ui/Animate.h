#pragma once
// Animate: runs an Animation on a sprite, setting the frame at each step. Its duration is
// frames × delay × loops; the sprite keeps the last frame when it ends (the original frame is not
// restored). On a target that is not a Sprite, or with no frames, it only takes its time.
#include "engine/core/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // Autoreleased; null for a null animation.
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index into the animation's frames last shown, or -1.
    int getCurrentFrameIndex() const { return current_; }

private:
    Animate() = default;
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    int current_ = -1;
};

}  // namespace engine
