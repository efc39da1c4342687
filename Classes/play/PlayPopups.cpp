#include "play/PlayPopups.h"

#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "play/GameScene.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

// ---- Mission banner ------------------------------------------------------------------------------

MissionPopup::MissionPopup(GameScene* owner) : scene(owner) {
    init();
    setPosition(-330.0f, puzzle::WindowSize().height / 2.0f);
}

void MissionPopup::OpenReady(Mission*) { InAction(); }

void MissionPopup::InAction() {
    const float y = puzzle::WindowSize().height / 2.0f;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), Call([] { puzzle::PlaySound(SOUND_POPUP); }),
        engine::EaseBackOut::create(engine::MoveTo::create(0.4f, engine::Vec2(0.0f, y))),
        engine::DelayTime::create(2.0f), engine::MoveTo::create(0.2f, engine::Vec2(-330.0f, y)),
        Call([this] { scene->HideMissionPopup(); })));
}

void MissionPopup::SkipAction() {
    if (leaving) return;
    leaving = true;
    stopAllActions();
    const float y = puzzle::WindowSize().height / 2.0f;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                       engine::MoveTo::create(0.2f, engine::Vec2(-330.0f, y)),
                                       Call([this] { scene->HideMissionPopup(); })));
}

// ---- Clear celebrations --------------------------------------------------------------------------

ClearSpinePopup::ClearSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setPosition(160.0f, puzzle::WindowSize().height / 2.0f - 140.0f);
}

void ClearSpinePopup::OpenClearSpinePopup(bool jumpTwice) {
    secondJump = jumpTwice;
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                       Call([this] { scene->HideClearSpinePopup(); })));
}

ClearWaterSpinePopup::ClearWaterSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 1.0f));
}

void ClearWaterSpinePopup::OpenClearWaterSpinePopup(std::function<void()> callback) {
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::DelayTime::create(1.5f),
                                       Call(std::move(callback))));
}

// ---- Tutorial ------------------------------------------------------------------------------------

Tutorial::Tutorial(GameScene* owner) : scene(owner) {
    init();
    setVisible(false);
}

bool Tutorial::OpenTutorial() { return false; }

void Tutorial::CloseType(int) {
    closed = true;
    setVisible(false);
}

void Tutorial::OnPlayerMove() {
    if (!closed) CloseType(2);
}
