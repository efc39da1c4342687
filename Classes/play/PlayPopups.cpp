#include "play/PlayPopups.h"

#include <utility>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"

namespace {

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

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
