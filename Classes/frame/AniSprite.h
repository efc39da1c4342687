#pragma once
// AniSprite: a sprite that breathes: while it is on the stage its scale swings between 1.0 and 1.06
// times its base scale, x and y a quarter period apart, a period of pi / 2 s (the title logo, the
// floating clouds).
//
// Made with one reference that the caller hands on to a parent. Main thread only.
#include <string>

#include "engine/ui/Sprite.h"

class AniSprite : public engine::Sprite {
public:
    // The sprite of a sprite-frame name (fromFrameCache) or of an image file.
    AniSprite(const std::string& image, bool fromFrameCache);

    // The base scale; the node's scale follows at the next frame.
    void SetOriScale(float x, float y);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    float m_fOriScaleX = 1.0f;
    float m_fOriScaleY = 1.0f;
    float m_fTime = 0.0f;
};
