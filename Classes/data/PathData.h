#pragma once
// Paths of the decorative motions, read once from the packaged path files: the ten reward coins,
// the four bubbles of a water-goal lane and the two flyers of each map decoration row. Fields
// keep their defaults where a file is missing or lacks a key.
#include <vector>

struct stPathPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Point lists start empty with room for 10 points and grow to take every point of their file.
using stPathPoints = std::vector<stPathPoint>;

struct stBezierCoinData {
    static constexpr int kCoins = 10;
    // Per coin: end x, end y, first control x, y, second control x, y (relative to the start).
    enum { END_X, END_Y, CTRL1_X, CTRL1_Y, CTRL2_X, CTRL2_Y, BEZIER_VALUES };

    stBezierCoinData();
    int opacity[kCoins];  // 0 to 255
    int scale[kCoins];    // percent
    int delay[kCoins];    // milliseconds before the coin starts
    int time[kCoins];     // flight time, milliseconds
    float bezier[kCoins][BEZIER_VALUES];
};

struct stSplineBubble {
    static constexpr int kBubbles = 4;

    stSplineBubble();
    int scale[kBubbles];  // percent
    int delay[kBubbles];  // milliseconds
    int time[kBubbles];   // milliseconds
    int count[kBubbles];  // read from the file, not used by the lanes
    stPathPoints points[kBubbles];
};

// One decoration row of the map: two variants of its flyer.
struct stSpline {
    static constexpr int kSprites = 2;
    static constexpr int kRows = 6;

    stSpline();
    int scale[kSprites];
    int delay[kSprites];
    int time[kSprites];
    int count[kSprites];
    stPathPoints points[kSprites];
};
