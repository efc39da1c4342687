#pragma once
// Piece views, in their first form: engine nodes that carry a piece's kind and colour (and the
// state some kinds show: a time bomb's countdown, a chameleon's next colour) and run the actions
// the puzzle engine asks of them. The skeleton, skins and motions come with the full views.
//
// Ownership: sGetPieceSpr hands its caller the one reference; the caller adds the view to a parent
// and gives the reference up. Thread rules: main thread only.
#include "engine/core/Node.h"

class GameStage;

class PieceSpr : public engine::Node {
public:
    PieceSpr(int kind, int colour);
    ~PieceSpr() override;

    virtual void SetTimeBombTime(int t);
    virtual void SetNextColor(int colour);
    virtual int GetNextColor();
    virtual void AnimationEnd(int track);

    // The flash of a special made by a match.
    void MatchMotion();
    // Named motions of the piece skeleton; none of them moves the view.
    void JellyMotion();
    void JumpMotion();
    void ElectMotion();
    // ElectMotion after `seconds`.
    void DelayElectMotion(float seconds);

    int countdown = 0;
    int kind;
    int colour;
};

class ChameleonSpr : public PieceSpr {
public:
    ChameleonSpr(int kind, int colour);
    void SetNextColor(int colour) override;
    int GetNextColor() override;
    // Shows and keeps the new colour.
    void ChangeColor(int colour);

    int nextColour = 0;
};

class FrogSpr : public PieceSpr {
public:
    FrogSpr(GameStage* stage, int kind, int colour);
    // The frog ate n matched pieces; at the stage's frog limit it turns angry (never while the
    // level is being cleared).
    void AddEatingCount(int n, bool showBanner);
    void StartEatingAni();
    void StopAngryMotion();

    GameStage* stage;
    bool angry = false;
    bool eating = false;
    int eatenCount = 0;
};

class TimeBombSpr : public PieceSpr {
public:
    // A registered view is on the stage's timeBombSprs list until it is destroyed.
    TimeBombSpr(GameStage* stage, int kind, int colour, bool registered);
    ~TimeBombSpr() override;
    void SetTimeBombTime(int t) override;
    // One player move: the count goes down by one; at 5 or less the stage plays the warning.
    void OnPlayerMove();

    bool registered;
    GameStage* stage;
};

class PieceSprManager {
public:
    // A new view for a piece of that kind and colour; the caller holds the one reference.
    static PieceSpr* sGetPieceSpr(GameStage* stage, int kind, int colour);

    PieceSprManager() = delete;
};
