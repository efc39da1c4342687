#pragma once
// ProgressTimer: shows part of a sprite by percentage. The sprite is retained, not a child; the
// timer's content size is the sprite's. Only the bar type computes a filled area: the filled part
// grows from the midpoint along the axes whose change rate is 1 (a rate of 0 keeps that axis
// full), shifted to stay inside the sprite, so midpoint (0, 0) with rate (1, 0) fills from the
// left. Nothing is drawn. Main thread only.
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    ProgressTimer();
    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Each coordinate clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The filled part in node space (bar type; for the radial type, the whole rectangle while
    // the percentage is above 0).
    Rect getFilledRect() const;

    std::string getDescription() const override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
