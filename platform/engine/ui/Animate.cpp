/*
 * Turns an action's progress into a frame index and sets the sprite's frame only when that index
 * changes. startWithTarget has to run before update, because it finds the sprite.
 */
#include "engine/ui/Animate.h"

#include <cmath>

#include "engine/ui/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    a->autorelease();
    return a;
}

Animate* Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    current_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (frames.empty() || !sprite_ || !getTarget()) return;
    const size_t n = frames.size();
    // Counts steps over all loops: 3 frames and 2 loops make 6, so t = 0.5 is step 3, frame 0 of
    // the second loop.
    const double units = double(n) * animation_->getLoops();
    // A step that lands on a frame boundary shows the new frame despite float rounding.
    double pos = std::floor(double(t) * units + 1e-4);
    // At t = 1 the step equals units, one past the end; without the limit the modulo would finish
    // on frame 0.
    if (pos >= units) pos = units - 1;
    if (pos < 0) pos = 0;
    const int index = int(size_t(pos) % n);
    if (index != current_) {
        current_ = index;
        sprite_->setSpriteFrame(frames[size_t(index)].get());
    }
}

}  // namespace engine
