#pragma once
// Sprite: a node showing a rectangle of a texture. Its content size is the rectangle's size, in
// points.
//
// Never null by default: a missing image gives the placeholder texture (35 × 35 points) and a
// missing frame name a placeholder sprite of that size; both record the name they were asked for
// (getResourceName) and answer isPlaceholder(). Under AssetPolicy::strict(IMAGE) or (FRAME) the
// creators return null instead. Every miss is noted in the asset log.
//
// A texture rectangle may exceed the texture; with repeat wrapping the image then tiles over it
// (isTiled). The draw hook logs the program state's uniforms (ShaderProgram.h); the raster back end
// paints the pixels from the draw list.
//
// Main thread only.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/BlendFunc.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Texture2D.h"

namespace engine {

// new T, then initFn(t); autoreleased, or null (and the object gone) when initFn returns false.
template <class T, class F>
T* createWith(F&& initFn) {
    T* t = new T();
    if (!initFn(t)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

class Sprite : public Node, public ProgramStateHolder {
public:
    Sprite();
    // An empty sprite: no texture, size zero.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // The rectangle in points.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    // Each false only under the strict policy (or a null argument).
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Shows the whole image; the content size follows. A missing image gives the placeholder
    // (under the strict policy the sprite keeps its texture).
    virtual void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Points; the content size becomes the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    // True when the rectangle exceeds the texture and the texture repeats.
    bool isTiled() const;

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A missing name leaves the sprite as it is (logged).
    virtual void setSpriteFrame(const std::string& name);
    // The frame last set, or null when the sprite shows an image file.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame_.get() == frame; }

    virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
    virtual void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Default: premultiplied alpha over what lies below.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The file or frame name it was made from or last given ("" for an empty sprite).
    const std::string& getResourceName() const { return resourceName_; }
    bool isPlaceholder() const { return placeholder_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    std::string getDescription() const override;

protected:
    ~Sprite() override;
    void setResourceName(const std::string& name, bool placeholder) {
        resourceName_ = name;
        placeholder_ = placeholder;
    }

private:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    std::string resourceName_;
    bool placeholder_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
