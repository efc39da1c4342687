#include "play/PieceSprManager.h"

#include <algorithm>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"

PieceSpr::PieceSpr(int k, int c) : kind(k), colour(c) {}
PieceSpr::~PieceSpr() = default;
void PieceSpr::SetTimeBombTime(int) {}
void PieceSpr::SetNextColor(int) {}
int PieceSpr::GetNextColor() { return 0; }
void PieceSpr::AnimationEnd(int) {}
void PieceSpr::MatchMotion() {}
void PieceSpr::JellyMotion() {}
void PieceSpr::JumpMotion() {}
void PieceSpr::ElectMotion() {}

void PieceSpr::DelayElectMotion(float seconds) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([this] { ElectMotion(); })));
}

ChameleonSpr::ChameleonSpr(int k, int c) : PieceSpr(k, c) {}
void ChameleonSpr::SetNextColor(int c) { nextColour = c; }
int ChameleonSpr::GetNextColor() { return nextColour; }
void ChameleonSpr::ChangeColor(int c) { colour = c; }

FrogSpr::FrogSpr(GameStage* owner, int k, int c) : PieceSpr(k, c), stage(owner) {}
void FrogSpr::AddEatingCount(int n, bool showBanner) {
    if (n < 1 || angry) return;
    eatenCount += n;
    if (!stage || eatenCount < stage->frogCount) return;
    GameManager* controller = GameManager::s_pGM;
    if (controller && controller->turnStateType == GM_CLEAR) return;
    angry = true;
    if (showBanner && controller) controller->ShowTextSprite(1);
}

void FrogSpr::StartEatingAni() { eating = true; }
void FrogSpr::StopAngryMotion() {}

TimeBombSpr::TimeBombSpr(GameStage* owner, int k, int c, bool listed)
    : PieceSpr(k, c), registered(listed), stage(owner) {
    if (registered && stage) stage->timeBombSprs.push_back(this);
}

// Without a controller the stage is going too; its list is left alone.
TimeBombSpr::~TimeBombSpr() {
    if (GameManager::s_pGM && registered && stage) stage->DeleteTimeBombSprVector(this);
}

void TimeBombSpr::SetTimeBombTime(int t) { countdown = std::max(t, 0); }
void TimeBombSpr::OnPlayerMove() {
    SetTimeBombTime(countdown - 1);
    if (countdown <= 5 && stage) stage->AnimationBombDanger(this);
}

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
