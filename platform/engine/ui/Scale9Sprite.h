#pragma once
// Scale9Sprite: a nine-slice sprite. The cap insets (in points, within the image) stay unscaled
// and the centre stretches to the preferred size, which is the content size. Nothing is drawn: the
// slices are reported by getSliceRects for tests.
//
// setState(GRAY) greys the look (recorded). Missing images follow Sprite's rules (a placeholder, or
// null under the strict policy). Main thread only.
#include <array>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL, GRAY };

    Scale9Sprite();
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    // rect: the part of the image used (zero: all of it); capInsets: zero means a third each way.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    // As given (zero when none was).
    const Rect& getCapInsets() const { return capInsets_; }
    // The insets in use: as given, or a third of the original size each way.
    Rect getEffectiveCapInsets() const;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The image part's size, before stretching.
    Size getOriginalSize() const { return getTextureRect().size; }

    void setState(State state) { state_ = state; }
    State getState() const { return state_; }

    // Keep the preferred size across a new image.
    void setTexture(const std::string& file) override;
    void setSpriteFrame(SpriteFrame* frame) override;
    using Sprite::setSpriteFrame;
    using Sprite::setTexture;

    // The nine destination rectangles in node space, row by row from the bottom left.
    std::array<Rect, 9> getSliceRects() const;

    std::string getDescription() const override;

private:
    Rect capInsets_;
    State state_ = State::NORMAL;
};

}  // namespace engine
