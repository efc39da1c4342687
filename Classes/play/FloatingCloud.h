#pragma once
// FloatingCloud: the play screen's sky. Three clouds ("play/cloud_1..3.png") cross the 320-point
// width on lanes at y 100, 130 and 160. Each crossing draws a direction (lanes 0 and 2 move
// together, lane 1 against them) and shuffles which cloud flies on which lane; a cloud keeps its
// delay and travel time (drawn once at construction) wherever it flies. The first crossing starts
// at once from mid-screen start x values; later ones start off-screen after each cloud's delay.
// A crossing ends when all three clouds have arrived, and the next begins.
//
// Ownership: a child of the play controller's heads-up display. Main thread only.
#include "engine/core/Node.h"

class AniSprite;

class FloatingCloud : public engine::Node {
public:
    static constexpr int kClouds = 3;
    static constexpr float kWidth = 320.0f;

    FloatingCloud();
    void StartMove();
    // One cloud's crossing ended.
    void EndMove();
    // Start and end of the cloud of width `w` on `lane` in direction `direction` (0 or 1).
    void PosByType(engine::Vec2& start, engine::Vec2& end, int direction, int lane, float w) const;
    void ShuffleCloud();
    static float LaneY(int lane) { return 100.0f + 30.0f * float(lane); }
    // Lane 1 moves against lanes 0 and 2.
    static bool MovesLeft(int direction, int lane) { return (direction == 0) == (lane == 1); }

    AniSprite* clouds[kClouds] = {};  // children
    int delays[kClouds] = {};
    int travelTimes[kClouds] = {};
    int startX[kClouds] = {};
    int arrivals = 0;
    bool firstRun = false;
    int direction = 0;
};
