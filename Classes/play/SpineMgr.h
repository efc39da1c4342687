#pragma once
// The cache of the eight skeletons by index. This is its first form: the application loads and
// frees the skeleton data through it; the skeleton runtime and the actors come with the play
// screen's views.
//
// Main thread only.

class SpineMgr {
public:
    static constexpr int kSkeletons = 8;
    static constexpr int kLoadedAtStart = 3;

    // Loads indexes 0, 1 and 2 (the pieces, the hammer, the mascot). Once per launch.
    static void sInitSkeletonData();
    // Frees every loaded skeleton and the runtime's shared state. Safe to call again.
    static void sReleaseSkeletonData();

    // Skeletons loaded now.
    static int sLoadedCount();

    SpineMgr() = delete;

private:
    static bool s_bLoaded[kSkeletons];
};
