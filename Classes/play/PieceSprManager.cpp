#include "play/PieceSprManager.h"

#include <algorithm>

#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"

PieceSpr::PieceSpr(int k, int c) : kind(k), colour(c) {}
PieceSpr::~PieceSpr() = default;
void PieceSpr::SetTimeBombTime(int) {}
void PieceSpr::SetNextColor(int) {}
int PieceSpr::GetNextColor() { return 0; }
void PieceSpr::AnimationEnd(int) {}
void PieceSpr::MatchMotion() {}

ChameleonSpr::ChameleonSpr(int k, int c) : PieceSpr(k, c) {}
void ChameleonSpr::SetNextColor(int c) { nextColour = c; }
int ChameleonSpr::GetNextColor() { return nextColour; }

FrogSpr::FrogSpr(GameStage* owner, int k, int c) : PieceSpr(k, c), stage(owner) {}
void FrogSpr::AddEatingCount(int n, bool) { eatenCount += n; }
void FrogSpr::StartEatingAni() { eating = true; }

TimeBombSpr::TimeBombSpr(GameStage* owner, int k, int c, bool listed)
    : PieceSpr(k, c), registered(listed), stage(owner) {
    if (registered && stage) stage->timeBombSprs.push_back(this);
}

// Without a controller the stage is going too; its list is left alone.
TimeBombSpr::~TimeBombSpr() {
    if (GameManager::s_pGM && registered && stage) stage->DeleteTimeBombSprVector(this);
}

void TimeBombSpr::SetTimeBombTime(int t) { countdown = std::max(t, 0); }
void TimeBombSpr::OnPlayerMove() { SetTimeBombTime(countdown - 1); }

PieceSpr* PieceSprManager::sGetPieceSpr(GameStage* stage, int kind, int colour) {
    switch (kind) {
        case 13:
            return new FrogSpr(stage, kind, colour);
        case 12:
            return new ChameleonSpr(kind, colour);
        case 8:
            return new TimeBombSpr(stage, kind, colour, true);
        default:
            return new PieceSpr(kind, colour);
    }
}
