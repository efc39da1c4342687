#pragma once
// NumAction: the floating gold figure of the play screen. It wobbles, rises 30 points, fades out
// and removes itself, all on its own: 0.5 s of wait and a 1.2 s rise (1.7 s in all).
//
// Made with one reference that the caller hands on to a parent. Main thread only.
#include "engine/ui/Sprite.h"

class NumAction : public engine::Sprite {
public:
    // Builds the sprite on "play/gold100.png" and starts its actions.
    NumAction();
};
