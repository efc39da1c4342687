/*
 * Cuts a sprite into a three by three grid whose borders keep their size while the centre takes
 * the rest of the content size. The creators load the image through Sprite, then store the insets;
 * getSliceRects combines those insets, the texture rectangle's size and the content size afresh on
 * each call, so the setters may be called in whatever order once the image is set. The overrides
 * that change the image put the content size back afterwards, because the base class resets it to
 * that of the new image.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

namespace engine {
Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() {
    return createWith<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) {
        if (!s->initWithFile(file)) return false;
        // This must follow initWithFile, which selects the whole image. An empty rectangle is
        // skipped, since applying it would shrink both the image part and the content size to
        // nothing.
        if (rect.size.width > 0 && rect.size.height > 0) s->setTextureRect(rect);
        s->setCapInsets(capInsets);
        return true;
    });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect(), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    Scale9Sprite* s = createWithSpriteFrameName(name);
    // Under the strict policy a missing frame gives null, which is passed on as it is.
    if (s) s->setCapInsets(capInsets);
    return s;
}

Rect Scale9Sprite::getEffectiveCapInsets() const {
    // Only an all-zero rectangle counts as not given. An origin alone, such as (4, 4) with no
    // size, is used as it stands.
    if (capInsets_.size.width > 0 || capInsets_.size.height > 0 || capInsets_.origin != Vec2::ZERO)
        return capInsets_;
    const Size o = getOriginalSize();
    return Rect(o.width / 3, o.height / 3, o.width / 3, o.height / 3);
}

void Scale9Sprite::setTexture(const std::string& file) {
    // Read the size before the base call overwrites it. If both sides are zero there is no size to
    // keep, and the new image's own size stands.
    const Size keep = getContentSize();
    Sprite::setTexture(file);
    if (keep.width > 0 || keep.height > 0) setContentSize(keep);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Sprite's init and its by-name setter also arrive here through the virtual call. During
    // creation the size is still zero, so the frame's size is taken.
    const Size keep = getContentSize();
    Sprite::setSpriteFrame(frame);
    if (keep.width > 0 || keep.height > 0) setContentSize(keep);
}

std::array<Rect, 9> Scale9Sprite::getSliceRects() const {
    const Size o = getOriginalSize();
    const Size p = getContentSize();
    const Rect in = getEffectiveCapInsets();
    // Fixed border widths from the insets; the centre takes what is left (never negative).
    const float left = std::max(0.0f, in.getMinX());
    // The insets give the centre's far edge, so the border is what remains beyond it. A 30 wide
    // image with default insets has its centre at 10..20, giving left 10 and right 10.
    const float right = std::max(0.0f, o.width - in.getMaxX());
    const float bottom = std::max(0.0f, in.getMinY());
    const float top = std::max(0.0f, o.height - in.getMaxY());
    // With borders of 10 and 10 and a content width of 100 the centre is 80 wide, and the columns
    // start at 0, 10 and 90.
    const float cx = std::max(0.0f, p.width - left - right);
    const float cy = std::max(0.0f, p.height - bottom - top);
    const float xs[3] = {0, left, left + cx};
    const float ws[3] = {left, cx, right};
    const float ys[3] = {0, bottom, bottom + cy};
    const float hs[3] = {bottom, cy, top};
    std::array<Rect, 9> out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[size_t(row * 3 + col)] = Rect(xs[col], ys[row], ws[col], hs[row]);
    }
    // Row 0 is the bottom one, so index 4 is the stretched centre and index 8 the top right
    // corner.
    return out;
}

std::string Scale9Sprite::getDescription() const {
    return Sprite::getDescription() + (state_ == State::GRAY ? " gray" : "");
}

}  // namespace engine
