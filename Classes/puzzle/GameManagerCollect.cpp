// The controller's side of goal collection: icons that fly from a cell to the goal panel, the
// panel's own counts, and the mission wait each flying icon holds on its stage.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/RefPtr.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/Gauge.h"
#include "puzzle/Mission.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"

namespace {

constexpr int kZIcon = 3;
constexpr const char* kBubbleParticle = "particle/p_bubble.plist";
constexpr float kIconSize = 28.0f;

// The name is copied into a string, so it does not depend on the data manager's buffer. A missing
// manager or name falls back to a placeholder picture instead of a null pointer.
std::string MissionIconFile(int kind, int index) {
    const char* name = g_pDataMgr ? g_pDataMgr->GetMissionSpriteFileName(kind, index) : nullptr;
    return name ? name : "unknownp.png";
}

std::string HiddenFile(int type) {
    const char* name = g_pDataMgr ? g_pDataMgr->GetHiddenFileName(type) : nullptr;
    return name ? name : "unknownp.png";
}

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

// The icon's path: it dips, swings outward (right from the left half), then rises to the panel.
struct Flight {
    engine::Vec2 start;
    engine::BezierConfig bezier;
    float time;
};

Flight PlanFlight(PT* cell, const engine::Vec2& start, const engine::Vec2& end, float base) {
    int r = rand();
    Flight f;
    f.start = start;
    float dip = start.y - 60.0f - static_cast<float>(r % 20);
    float swing = static_cast<float>(r % 50 + 40);
    // Columns 0 to 4 swing right and 5 to 8 swing left, which bends icons towards the middle
    // instead of off the screen.
    if (cell->x >= 5) swing = -swing;
    // The first control point lies straight below the start, so the icon sets off downwards before
    // it turns sideways.
    f.bezier.controlPoint_1 = engine::Vec2(start.x, dip);
    f.bezier.controlPoint_2 = engine::Vec2(start.x + swing, dip);
    f.bezier.endPosition = end;
    // Each step down in y adds 0.02 seconds, so icons collected together from one column tend to
    // land one after another.
    f.time = static_cast<float>(r % 10) * 0.02f + base + static_cast<float>(9 - cell->y) * 0.02f;
    return f;
}

// The four wobbles of a bottle or hidden-object icon before it flies.
std::vector<engine::FiniteTimeAction*> Wobble() {
    // The turns add up to zero (-10 + 20 - 20 + 10), so the icon is upright again after 0.47
    // seconds. Each call makes new actions, because a running action cannot be shared between
    // icons.
    return {engine::RotateBy::create(0.1f, -10.0f), engine::RotateBy::create(0.1f, 20.0f),
            engine::RotateBy::create(0.12f, -20.0f), engine::RotateBy::create(0.15f, 10.0f)};
}

// Gives the scale at which the icon is 28 units wide: a picture 56 wide gets 0.5. A picture
// without width keeps scale 1, which avoids a division by zero.
float ScaleForSize(engine::Node* icon) {
    const engine::Size& size = icon->getContentSize();
    return size.width > 0.0f ? kIconSize / size.width : 1.0f;
}

}  // namespace

// ---- Score ---------------------------------------------------------------------------------------

void GameManager::IncreaseScore(int n) {
    levelScore += n;
    if (!gauge) return;
    // Only the gauge is capped at the third threshold; levelScore goes on growing. With thresholds
    // 1000, 2000 and 3000, a score of 3500 shows as 3000.
    gauge->SetGaugeScore(std::min(levelScore, starScore[2]));
    // The highest threshold is tested first, so a jump from 900 to 2500 reports star index 1 and
    // skips 0. The same index is reported again with every later score, so OnAchieveStar must
    // accept repeats.
    int star = levelScore >= starScore[2]   ? 2
               : levelScore >= starScore[1] ? 1
               : levelScore >= starScore[0] ? 0
                                            : -1;
    if (star >= 0) gauge->OnAchieveStar(star);
}

// ---- Goal icons ----------------------------------------------------------------------------------

void GameManager::CollectType(GameStage* stage, PT* cell, int kind, int index) {
    // Each path through this method ends exactly one mission wait: here on refusal, at once for
    // gold, or when the icon lands. A missing panel counts as a refusal, so the code below can use
    // missionPanel unchecked.
    int goal = missionPanel ? missionPanel->GetCollectIndexAndSetCurrentCount(kind, index) : -1;
    if (goal < 0) {
        // The stage counted this collect: its wait must not outlive a refused icon.
        stage->mission->EndMissionWait();
        return;
    }
    if (kind == MISSION_GOLD) {
        missionPanel->Collect(goal);
        stage->mission->EndMissionWait();
        return;
    }
    // The string must outlive the call that borrows its characters; the flight's callbacks do not
    // keep the pointer.
    std::string image = MissionIconFile(kind, index);
    if (kind == MISSION_BOTTLE) {
        CollectBottle(stage, image.c_str(), cell, goal);
    } else {
        Collect(stage, image.c_str(), cell, goal);
    }
}

void GameManager::Collect(GameStage* stage, const char* image, PT* cell, int goal) {
    engine::Vec2 start = stage->WorldPositionForBoard(cell);
    Flight f = PlanFlight(cell, start, missionPanel->GetTargetPosition(goal), 0.6f);
    engine::Node* icon = puzzle::MakePicture(image);
    // The icon becomes a child of the controller but is placed with world coordinates, which match
    // only while the controller sits unscaled at the world origin.
    icon->setPosition(start.x, start.y);
    // The reference keeps the stage alive until the landing callback has used its mission, even if
    // the stage leaves the scene during the flight.
    engine::RefPtr<GameStage> keep(stage);
    // The landing call must be the last step, because it removes the icon and with it the actions
    // still attached.
    icon->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.2f, 1.2f),
                              engine::BezierTo::create(f.time, f.bezier)),
        Call([]() { puzzle::PlaySound(SOUND_ETC_GOAL); }),
        Call([this, keep, icon, goal]() { FireOnCollectForDisplay(keep.get(), icon, goal); })));
    // This second action runs beside the first. It waits out the 0.2 seconds of growth, then
    // shrinks the icon to 0.8 just as the flight ends; without the wait two scalings would
    // compete.
    icon->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f),
                                 engine::ScaleTo::create(f.time > 0.2f ? f.time - 0.2f : 0.0f, 0.8f)));
    puzzle::AdoptChild(this, icon, kZIcon);
}

void GameManager::CollectBottle(GameStage* stage, const char* image, PT* cell, int goal) {
    engine::Vec2 start = stage->WorldPositionForBoard(cell);
    engine::Vec2 end = missionPanel->GetTargetPosition(goal);
    Flight f = PlanFlight(cell, start, end, 0.7f);
    ShowBubble(start);
    engine::Node* icon = puzzle::MakePicture(image);
    icon->setPosition(start.x, start.y);
    std::vector<engine::FiniteTimeAction*> steps = Wobble();
    steps.push_back(engine::ScaleTo::create(0.15f, 1.5f));
    steps.push_back(engine::RotateBy::create(0.1f, -10.0f));
    steps.push_back(engine::DelayTime::create(0.1f));
    // The preparation above lasts 0.47 + 0.15 + 0.1 + 0.1 = 0.82 seconds. The three parts of the
    // flight share f.time, so size, place and angle are reached together.
    steps.push_back(engine::Spawn::create(engine::ScaleTo::create(f.time, ScaleForSize(icon)),
                                          engine::BezierTo::create(f.time, f.bezier),
                                          engine::RotateBy::create(f.time, 20.0f)));
    engine::RefPtr<GameStage> keep(stage);
    // ShowBubble takes a non-const reference, so the lambda must be mutable to pass its own copy
    // of the end point.
    steps.push_back(Call([this, end]() mutable { ShowBubble(end); }));
    steps.push_back(Call([]() { puzzle::PlaySound(SOUND_OCEAN_GOAL); }));
    steps.push_back(Call([this, keep, icon, goal]() { FireOnCollectForDisplay(keep.get(), icon, goal); }));
    icon->runAction(engine::Sequence::create(steps));
    puzzle::AdoptChild(this, icon, kZIcon);
}

void GameManager::CollectHidden(GameStage* stage, Board* anchor) {
    int goal = missionPanel ? missionPanel->GetCollectIndexAndSetCurrentCount(MISSION_HIDDEN, 1) : -1;
    if (goal < 0) {
        stage->mission->EndMissionWait();
        return;
    }
    // A cell without a record is shown as type 1, unrotated.
    int type = anchor->hiddenInfo ? anchor->hiddenInfo->type : 1;
    int rot = anchor->hiddenInfo ? anchor->hiddenInfo->rot : 0;
    // The flight starts at the anchor point of the visible object if there is one, otherwise at
    // its cell.
    engine::Vec2 start = anchor->hiddenSpr
                             ? anchor->hiddenSpr->convertToWorldSpaceAR(engine::Vec2(0.0f, 0.0f))
                             : stage->WorldPositionForBoard(&anchor->pt);
    Flight f = PlanFlight(&anchor->pt, start, missionPanel->GetTargetPosition(goal), 0.7f);
    engine::Node* icon = puzzle::MakePicture(HiddenFile(type));
    icon->setPosition(start.x, start.y);
    // rot counts quarter turns: 3 gives 270 degrees.
    icon->setRotation(static_cast<float>(rot) * 90.0f);
    icon->setOpacity(0);
    std::vector<engine::FiniteTimeAction*> steps{engine::FadeIn::create(0.2f)};
    for (engine::FiniteTimeAction* a : Wobble()) steps.push_back(a);
    steps.push_back(engine::ScaleTo::create(0.15f, 1.5f));
    // Width and height are scaled separately here, so the icon is squeezed and stretched before it
    // settles at 1.5 by 1.3.
    steps.push_back(engine::ScaleTo::create(0.2f, 1.7f, 1.5f));
    steps.push_back(engine::ScaleTo::create(0.2f, 1.3f, 1.7f));
    steps.push_back(engine::ScaleTo::create(0.2f, 1.5f, 1.3f));
    steps.push_back(engine::RotateBy::create(0.1f, -10.0f));
    steps.push_back(Call([]() { puzzle::PlaySound(SOUND_OBJECT_DOWN); }));
    // The fade fills the last 0.1 seconds of the flight: at 0.9 seconds it starts at 0.8. Starting
    // later would make the whole step outlast the movement.
    float fadeAt = f.time > 0.1f ? f.time - 0.1f : 0.0f;
    steps.push_back(engine::Spawn::create(
        engine::ScaleTo::create(f.time, ScaleForSize(icon)), engine::BezierTo::create(f.time, f.bezier),
        engine::RotateBy::create(f.time, 20.0f),
        engine::Sequence::create(engine::DelayTime::create(fadeAt), engine::FadeOut::create(0.1f))));
    steps.push_back(Call([]() { puzzle::PlaySound(SOUND_ETC_GOAL); }));
    engine::RefPtr<GameStage> keep(stage);
    steps.push_back(Call([this, keep, icon, goal]() { FireOnCollectForDisplay(keep.get(), icon, goal); }));
    icon->runAction(engine::Sequence::create(steps));
    puzzle::AdoptChild(this, icon, kZIcon);
}

void GameManager::FireOnCollectForDisplay(GameStage* stage, engine::Node* icon, int goal) {
    if (icon) icon->removeFromParentAndCleanup(true);
    // The panel counts the goal before the wait ends, so a stage that goes on at that moment finds
    // the count up to date.
    if (missionPanel) missionPanel->Collect(goal);
    stage->mission->EndMissionWait();
}

void GameManager::ShowBubble(engine::Vec2& at) {
    engine::Node* bubble = puzzle::MakePicture(kBubbleParticle);
    bubble->setPosition(at.x, at.y);
    bubble->setScale(0.7f);
    bubble->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::RemoveSelf::create()));
    puzzle::AdoptChild(this, bubble, kZIcon);
}

void GameManager::AddMissionCount(int kind, int n) {
    if (!missionPanel) return;
    int goal = missionPanel->GetCollectIndex(kind, 1);
    // The index is checked before it is used on the arrays. A goal at 10 of 10 stays complete,
    // while one at 7 of 10 takes the addition.
    if (goal < 0 || missionPanel->current[goal] >= missionPanel->target[goal]) return;
    missionPanel->AddCollect(goal, n);
}
