#pragma once
// Animation: sprite frames shown in turn, delay seconds each, repeated loops times; and the
// AnimationCache of named animations. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    // Autoreleased, never null. Null frames are skipped and noted in the asset log; with no frames
    // the animation lasts 0 s. A negative delay counts as 0, loops below 1 as 1.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    // One loop: frames × delay.
    float getDuration() const { return float(frames_.size()) * delay_; }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Replaces an animation of the same name. Null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // Null when there is none (not logged: callers check).
    Animation* getAnimation(const std::string& name) const;
    size_t getAnimationCount() const { return animations_.size(); }
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
