/*
 * Builds frame lists with their timing and keeps named ones in a single cache. Timing is limited
 * on creation, so getDuration is never negative.
 */
#include "engine/ui/Animation.h"

#include "engine/ui/AssetLog.h"
#include "engine/ui/UiCaches.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    auto* a = new Animation();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i]) {
            a->frames_.emplace_back(frames[i]);
        } else {
            // The number is the position in the caller's list. {A, null, B} logs frame 1 and keeps
            // A and B as frames 0 and 1.
            AssetLog::record(AssetKind::ANIMATION, "(frame " + std::to_string(i) + ")", "null frame skipped");
        }
    }
    a->delay_ = delayPerUnit > 0 ? delayPerUnit : 0;
    a->loops_ = loops < 1 ? 1 : loops;
    a->autorelease();
    return a;
}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* s_pCache = new AnimationCache();
    ensureUiCachesRegistered();
    return s_pCache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    // Holds the animation until the erase is done, so its release cannot run while the map is
    // being changed.
    RefPtr<Animation> keep = std::move(it->second);
    animations_.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAllAnimations() {
    // The entries are released when the local map is destroyed on return, by which time
    // animations_ is already empty.
    auto all = std::move(animations_);
    animations_.clear();
}

}  // namespace engine
