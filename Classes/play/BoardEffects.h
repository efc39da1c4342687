#pragma once
// The fire-and-forget effects of the board; each removes itself at the end of its own actions.
// - BreakSpr: one of the four fragments of a break, flying on a path record of the bezier tables
//   (gold for effect 100, bottle for 201 to 206, break otherwise; four alternative paths per
//   fragment), rotating to the record's end, fading out over the record's last fade time, removed
//   0.1 s after its flight. Without a record it sits still for 0.5 s, vanishes and goes 0.1 s later.
// - LineEffect: two streaks of a line clear pointing away from its origin, each with a particle
//   tail, sweeping 700 points in 1.4 s after 0.1 s; removed at 1.5 s.
// - PieceEffect: the piece-effect skeleton (index 3) of a bomb joined with a line piece (straight)
//   or a cross piece, in two motions with their sounds; removed at 2.7 s.
//
// Ownership: the requester adds the effect to a parent and gives up its reference (the
// constructors hand back one reference, as `new` does). Main thread only.
#include <string>

#include "data/ZoDataRecords.h"
#include "engine/ui/Sprite.h"

namespace skeleton {
class SkeletonNode;
}

class BreakSpr : public engine::Sprite {
public:
    static constexpr float kNoPathTime = 0.5f;
    static constexpr float kRemoveDelay = 0.1f;

    // Effect: the requester's break-effect number; fragment 0 to 3.
    BreakSpr(int effect, int fragment);
    // The table the effect's paths come from: 0 break, 1 gold, 2 bottle.
    static int sPathTable(int effect);
    // Seconds from the start until the fragment starts to fade (never below 0).
    float FadeDelay() const;
    float FlightTime() const;
    float FadeTime() const;

    stBezierData path;
};

class LineEffect : public engine::Node {
public:
    static constexpr float kSweep = 700.0f;
    static constexpr float kSweepTime = 1.4f;
    static constexpr float kStartDelay = 0.1f;

    explicit LineEffect(const char* picture);
    void EndMove();

    engine::Sprite* streaks[2] = {nullptr, nullptr};
};

class PieceEffect : public engine::Node {
public:
    static constexpr float kSecondMotion = 1.4f;
    static constexpr float kSecondMotionTime = 1.3f;

    PieceEffect(int colour, bool straight);
    void PieceEffectSound(int soundId);
    // The second motion; the effect goes 1.3 s later.
    void StartHotion();
    // "l_red" to "l_orange" for colours 1 to 6, "l_red" otherwise.
    static std::string sSkinName(int colour);

    bool straight;
    skeleton::SkeletonNode* skeletonNode = nullptr;  // none without skeleton data
};
