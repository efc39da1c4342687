/*
 * Keeps a list of timed positions that follows the node. Entering the stage schedules update,
 * which ages, drops and adds points in that order, so the list stays sorted from oldest to newest.
 */
#include "engine/ui/MotionStreak.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/ui/TextureCache.h"

namespace engine {

MotionStreak::MotionStreak() = default;

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    MotionStreak* m = make<MotionStreak>();
    m->fade_ = fade;
    m->minSeg_ = minSeg;
    m->stroke_ = stroke;
    m->textureName_ = path;
    m->texture_ = TextureCache::getInstance()->addImage(path);
    m->setColor(color);
    return m;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // A node can enter more than once; the check avoids scheduling it twice.
    if (!isUpdateScheduled()) scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (TrailPoint& p : trail_) p.age += dt;
    trail_.erase(
        std::remove_if(trail_.begin(), trail_.end(), [&](const TrailPoint& p) { return p.age >= fade_; }),
        trail_.end());
    const Vec2 here = getPosition();
    // With a minimum segment of 3 and steps of 2 along a line, the first step adds nothing and the
    // second, at distance 4, adds a point.
    if (trail_.empty() || trail_.back().position.distance(here) >= minSeg_) {
        trail_.push_back(TrailPoint{here, 0, Director::getInstance()->getTotalFrames()});
    }
}

std::string MotionStreak::getDescription() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, " fade=%g minSeg=%g stroke=%g trail=%zu", fade_, minSeg_, stroke_,
                  trail_.size());
    return Node::getDescription() + buf + " image=\"" + textureName_ + "\"";
}

}  // namespace engine
