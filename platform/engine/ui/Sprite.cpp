/*
 * Keeps a sprite's texture, frame, rectangle, content size and resource name in step as its image
 * changes. The creators run an init method through createWith, and those methods go through init
 * and then the same kind of steps as the later setters. Files come from TextureCache and frame
 * names from SpriteFrameCache, each with its own way of handling a miss. The lower-level calls set
 * the resource name from the texture or frame, so callers that were given a name store it again
 * afterwards.
 */
#include "engine/ui/Sprite.h"

#include <cstdio>

#include "engine/ui/AssetLog.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"

namespace engine {
Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createWith<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) {
        if (!s->initWithFile(file)) return false;
        // Replaces the whole-image rectangle that initWithFile chose. It is applied as given, so
        // an empty rectangle makes a sprite of size zero.
        s->setTextureRect(rect);
        return true;
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    if (!initWithTexture(t)) return false;
    // Must come after initWithTexture, which records the texture's own name; this puts back the
    // name the caller asked for.
    setResourceName(file, t->isPlaceholder());
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !init()) return false;
    texture_ = texture;
    // A sprite shows either a plain texture or a frame. Dropping the frame keeps getSpriteFrame
    // and isFrameDisplayed from answering for an old one.
    frame_ = nullptr;
    setResourceName(texture->getName(), texture->isPlaceholder());
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    // A virtual call, so a subclass that overrides setSpriteFrame takes part in creation as well.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        if (!initWithSpriteFrame(f)) return false;
        setResourceName(name, false);
        return true;
    }
    // The miss is logged before the policy is asked, so it is noted even when creation then fails.
    AssetLog::record(AssetKind::FRAME, name, "missing");
    if (AssetPolicy::isStrict(AssetKind::FRAME)) return false;
    if (!initWithTexture(TextureCache::getInstance()->getPlaceholderTexture())) return false;
    // initWithTexture named the sprite after the placeholder texture; the missing frame's name is
    // stored instead, so the description shows what was wanted.
    setResourceName(name, true);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return;
    setTexture(t);
    setResourceName(file, t->isPlaceholder());
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) return;
    texture_ = texture;
    frame_ = nullptr;
    setResourceName(texture->getName(), texture->isPlaceholder());
    // Any rectangle set earlier is lost, as it was measured on the old texture. Callers that want
    // a part must call setTextureRect again.
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

bool Sprite::isTiled() const {
    if (!texture_) return false;
    const Size ts = texture_->getContentSize();
    const auto& p = texture_->getTexParameters();
    // Each axis is judged by its own wrap mode. A rectangle 128 wide and 64 high at the origin of
    // a 64 by 64 texture exceeds it in x only, so wrapS decides and wrapT plays no part.
    const bool overX = rect_.getMinX() < 0 || rect_.getMaxX() > ts.width;
    const bool overY = rect_.getMinY() < 0 || rect_.getMaxY() > ts.height;
    return (overX && p.wrapS != Texture2D::Wrap::CLAMP_TO_EDGE) ||
           (overY && p.wrapT != Texture2D::Wrap::CLAMP_TO_EDGE);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->getTexture();
    setResourceName(frame->getName(), false);
    // Set directly and not through setTextureRect, which would make the content size that of the
    // rectangle. The frame's original size is used instead, and the two may differ.
    rect_ = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        AssetLog::record(AssetKind::FRAME, name, "missing");
        return;
    }
    setSpriteFrame(f);
    // Keeps the name used for the lookup, in place of the frame's own name stored by the call
    // above.
    setResourceName(name, false);
}

// Neither argument is used: drawing a sprite here only marks it as the drawing node and logs its
// uniforms. Subclasses that override this must call it to keep that log.
void Sprite::draw(Renderer*, const AffineTransform&) { logProgramForDraw(this); }

std::string Sprite::getDescription() const {
    std::string out = Node::getDescription();
    if (!resourceName_.empty()) out += " image=\"" + resourceName_ + "\"";
    if (placeholder_) out += " placeholder";
    if (flippedX_) out += " flipX";
    if (flippedY_) out += " flipY";
    return out;
}

}  // namespace engine
