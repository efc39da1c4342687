#pragma once
// A localized banner picture the controller flashes at the window centre: kind 0 shuffling,
// kind 1 frog.
//
// Thread rules: main thread only.
#include "engine/core/Node.h"

class TextSprite : public engine::Node {
public:
    explicit TextSprite(int kind);
    ~TextSprite() override;

    // Restarts the flash from the centre: it rises 10 points in 1.2 s, fades out in 0.5 s and hides.
    void ShowTextSprite();

    int kind;
};
