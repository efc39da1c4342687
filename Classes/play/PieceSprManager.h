#pragma once
// Piece views: an engine node holding one instance of the shared piece skeleton (SpineMgr index
// 0) whose skin shows the piece's kind and colour, with the kind's loop on track 1. The puzzle asks
// the factory for a view whenever a piece is created or changes kind, and asks views for named
// motions; each motion replaces what its track played. The chameleon, the frog and the time bomb
// have views of their own class. Previews and the stage's effect views construct a PieceSpr
// directly.
//
// Without skeleton data a view has no skeleton node: its motions do nothing and nothing waits on
// them.
//
// Ownership: sGetPieceSpr hands its caller the one reference; the caller adds the view to a parent
// and gives the reference up. Thread rules: main thread only; completions arrive from the
// skeleton's update.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

class GameStage;

namespace engine {
class Label;
class Sprite;
}  // namespace engine
namespace skeleton {
class SkeletonNode;
}

class PieceSpr : public engine::Node {
public:
    PieceSpr(int kind, int colour);
    ~PieceSpr() override;

    // "red" to "orange" for colours 1 to 6; "" otherwise.
    static const char* sColorWord(int colour);
    // The skin of a kind in a colour ("" when the kind sets none).
    static std::string sSkinName(int kind, int colour);
    // The loop of a kind on track 1 ("" for none).
    static const char* sLoopName(int kind);

    virtual void SetTimeBombTime(int t);
    virtual void SetNextColor(int colour);
    virtual int GetNextColor();
    // An entry on that track of the skeleton completed.
    virtual void AnimationEnd(int track);

    // Motions; track 0 unless noted.
    void JellyMotion();
    void JumpMotion();
    void ElectMotion();
    void BombMotion();
    void BombBombMotion();
    void RainbowRainbowMotion();
    void GAttackMotion();  // track 1
    void CollectMotion();  // track 1
    void MatchMotion();    // track 2
    // ElectMotion after `seconds`.
    void DelayElectMotion(float seconds);
    // Treasures and bottles, for ever: wait r (drawn once in [0, 2)), collect motion and light
    // pulse, wait 4 s.
    void DelayCollectMotion();
    // The halo: made on the first pulse (opacity 0, under the skeleton, spinning 360 degrees a
    // second), then faded in while growing to 1 and out while shrinking to 0.8, 0.5 s each.
    void CollectAction();

    int countdown = 0;
    skeleton::SkeletonNode* skeletonNode = nullptr;  // a child; none without skeleton data
    int kind;
    int colour;
    engine::Sprite* light = nullptr;  // a child once made

protected:
    // Starts an animation when there is a skeleton.
    void Play(int track, const char* name, bool loop);
};

class ChameleonSpr : public PieceSpr {
public:
    ChameleonSpr(int kind, int colour);
    void SetNextColor(int colour) override;
    int GetNextColor() override;
    // The skin of the new colour, which becomes the view's colour; the pose stays.
    void ChangeColor(int colour);

    int nextColour = 0;
};

class FrogSpr : public PieceSpr {
public:
    FrogSpr(GameStage* stage, int kind, int colour);
    // The frog ate n pieces: at the stage's frog limit it turns angry (not during GM_CLEAR), with
    // the frog banner when showBanner. Nothing for n < 1 or once angry.
    void AddEatingCount(int n, bool showBanner);
    // The attack, once at a time.
    void StartEatingAni();
    void StopAngryMotion();
    void PMotion();
    void AnimationEnd(int track) override;

    GameStage* stage;
    bool angry = false;
    bool eating = false;
    int eatenCount = 0;
};

class TimeBombSpr : public PieceSpr {
public:
    // A registered view is on the stage's timeBombSprs list until it is destroyed. The countdown
    // label goes on the stage's boardLayer at z 8, beside the view.
    TimeBombSpr(GameStage* stage, int kind, int colour, bool registered);
    // While a controller exists the label removes itself, and a registered view leaves the list.
    ~TimeBombSpr() override;
    using PieceSpr::setPosition;
    // Both move the label to (x + 8, y - 10).
    void setPosition(float x, float y) override;
    void setPosition(const engine::Vec2& position) override;
    void SetTimeBombTime(int t) override;
    // One player move: the count goes down by one, and at 5 or less the stage warns.
    void OnPlayerMove();

    engine::RefPtr<engine::Label> label;  // none without a stage
    bool registered;
    GameStage* stage;
};

class PieceSprManager {
public:
    // A new view for a piece of that kind and colour; the caller holds the one reference.
    static PieceSpr* sGetPieceSpr(GameStage* stage, int kind, int colour);

    PieceSprManager() = delete;
};
