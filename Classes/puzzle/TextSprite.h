#pragma once
// A localized banner picture the controller flashes at the window centre: kind 0 shuffling
// ("play/shuffling_<language>.png"), kind 1 frog ("play/frog_<language>.png"); any other kind
// shows no picture. Drawn at twice its size, hidden until flashed.
//
// Thread rules: main thread only.
#include "engine/ui/Sprite.h"

class TextSprite : public engine::Sprite {
public:
    explicit TextSprite(int kind);
    ~TextSprite() override;

    // Restarts the flash from the centre: it rises 10 points in 1.2 s, fades out in 0.5 s and hides.
    void ShowTextSprite();

    int kind;
};
