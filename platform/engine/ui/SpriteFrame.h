#pragma once
// SpriteFrame: a rectangle of a texture, in points, with the size of the untrimmed picture.
// Frames are Refs: the frame cache holds one reference, and a scene may keep frames alive with its
// own. Main thread only.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Autoreleased. The texture is retained; null gives null. rect and originalSize in points
    // (originalSize zero: the rect's size).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect,
                                          const Size& originalSize = Size::ZERO);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The sheet's name for the frame ("" for frames made directly).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // The picture lies in the texture turned a quarter turn clockwise: its w × h pixels fill the
    // h × w region at the rectangle's origin, its top row being that region's right column. The
    // rectangle and sizes stay those of the upright picture.
    void setRotated(bool rotated) { rotated_ = rotated; }
    bool isRotated() const { return rotated_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    Size originalSize_;
    std::string name_;
    bool rotated_ = false;
};

}  // namespace engine
