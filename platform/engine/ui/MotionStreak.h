#pragma once
// MotionStreak: a fading trail behind a moving node. Nothing is drawn: each tick, while the streak
// runs on stage, it ages its trail by the scaled dt, drops points older than the fade time and
// adds its position (in its parent's space) when it has moved at least the minimum segment from
// the last point (the first point always). reset() clears the trail. The texture follows the
// image rules (a missing one is a placeholder and logged). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class MotionStreak : public Node {
public:
    struct TrailPoint {
        Vec2 position;
        float age;
        uint64_t frame;  // when it was added
    };

    MotionStreak();
    // Autoreleased, never null.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path);

    float getFadeTime() const { return fade_; }
    float getMinSeg() const { return minSeg_; }
    float getStroke() const { return stroke_; }
    const std::string& getTextureName() const { return textureName_; }
    Texture2D* getTexture() const { return texture_.get(); }

    const std::vector<TrailPoint>& getTrail() const { return trail_; }
    void reset() { trail_.clear(); }

    void onEnter() override;
    void update(float dt) override;
    std::string getDescription() const override;

private:
    RefPtr<Texture2D> texture_;
    std::string textureName_;
    std::vector<TrailPoint> trail_;
    float fade_ = 0, minSeg_ = 0, stroke_ = 0;
};

}  // namespace engine
