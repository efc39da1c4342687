/*
 * Darkens the screen outside a board rectangle and turns taps into a choice of target. OpenUseItem
 * stores the mode and rectangle, places the hole, light and hint, and shows the node; TouchBegan
 * then tests taps against that same rectangle. In booster mode the result goes to the scene's
 * CancelUseItem or ExecuteUseItem, and the picker does not close itself. In frog mode it calls the
 * stage's FrogJump and closes.
 */
#include "play/UseItem.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "play/ShadowLayer.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"

namespace {
constexpr int kTextFrog = 17;
// Booster hints follow each other by kind: kinds 0, 1 and 2 show short texts 18, 19 and 20.
constexpr int kTextFirstBooster = 18;
constexpr float kLightSize = 28.0f;
constexpr float kHintAbove = 20.0f;
}  // namespace

UseItem::UseItem(GameScene* owner) : scene(owner) {
    init();
    stencilHolder = engine::Node::create();
    clipping = engine::ClippingNode::create(stencilHolder);
    clipping->setInverted(true);
    clipping->setAlphaThreshold(0.1f);
    addChild(clipping);
    shadow = ShadowLayer::create();
    if (shadow) {
        shadow->setLightPosition(g_WinCenter);
        shadow->setLightSize(0.0f);
        shadow->setShaderLightSize(0.0f);
        clipping->addChild(shadow);
    }
    hintLabel = playui::CreateText("", 18.0f);
    hintLabel->setName("hint");
    hintLabel->setPositionX(160.0f);
    hintLabel->setTextColor(engine::Color4B(250, 255, 74, 255));
    hintLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 2);
    addChild(hintLabel, 1);

    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setPosition(0.0f, 0.0f);
    setVisible(false);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return TouchBegan(t); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void UseItem::OpenUseItem(Board* frog, int boosterKind, int x, int y, int width, int height) {
    // A call while open is ignored, so the mode cannot change in the middle of a choice.
    if (ZoScene::s_bChangeScene || !closed) return;
    frogBoard = frog;
    kind = boosterKind;
    closed = false;
    setVisible(true);
    // Each opening adds a hole; an old one left in place would keep its own rectangle lit.
    stencilHolder->removeAllChildren();
    if (frogBoard) {
        hintLabel->setString(playui::ShortText(kTextFrog));
        // The light may still sit on a tab from an earlier booster.
        if (shadow) {
            shadow->setLightSize(0.0f);
            shadow->setShaderLightSize(0.0f);
        }
    } else {
        hintLabel->setString(playui::ShortText(kTextFirstBooster + kind));
        if (shadow) {
            // The tabs lie 62 points apart, so kinds 0, 1 and 2 put the light at x 161, 223 and
            // 285.
            shadow->setLightSize(kLightSize);
            shadow->setShaderLightSize(kLightSize);
            // Over the booster's tab.
            shadow->setLightPosition(161.0f + 62.0f * float(kind), g_fUiCenterY * 0.5f + 22.0f);
        }
    }
    hintLabel->setPositionY(float(y + height) + kHintAbove);
    boardX = float(x);
    boardY = float(y);
    boardWidth = float(width);
    boardHeight = float(height);
    engine::Sprite* hole = engine::Sprite::create("bg/bg_black.png");
    hole->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    hole->setPosition(boardX, boardY);
    // The scale equals the size in points, which fits the rectangle when the picture is one point
    // square.
    hole->setScale(boardWidth, boardHeight);
    stencilHolder->addChild(hole);
}

void UseItem::CloseUseItem() {
    if (closed) return;
    closed = true;
    setVisible(false);
}

bool UseItem::TouchBegan(engine::Touch* touch) {
    if (!popuptouch::IsShown(this) || touch->getID() != 0) return false;
    engine::Vec2 world = touch->getLocation();
    // The rectangle test needs the node's own coordinates, while the stage looks cells up by world
    // position.
    const engine::Vec2 local = convertToNodeSpace(world);
    const bool inside = local.x >= boardX && local.x <= boardX + boardWidth && local.y >= boardY &&
                        local.y <= boardY + boardHeight;
    GameManager* controller = GameManager::s_pGM;
    GameStage* stage = controller ? controller->curStage : nullptr;
    // A tap beside the board backs out. The booster path leaves closing to the scene.
    if (!inside) {
        if (frogBoard) {
            CloseUseItem();
        } else if (scene) {
            scene->CancelUseItem(kind);
        }
        return true;
    }
    Board* cell = stage ? stage->GetBoardByWolrdPosition(world) : nullptr;
    // Without a stage or a cell under the tap, the touch is swallowed and the picker stays open.
    if (!cell) return true;
    if (frogBoard) {
        // Tapping the frog itself calls the jump off; a cell that refuses the jump leaves the
        // picker open for another try.
        if (cell == frogBoard) {
            CloseUseItem();
        } else if (cell->IsFrogJump()) {
            Board* frog = frogBoard;
            stage->FrogJump(frog, cell);
            CloseUseItem();
        }
        return true;
    }
    // A cell that cannot take this booster changes nothing, so the player can tap another.
    if (cell->IsUseItem(kind) && scene) scene->ExecuteUseItem(kind, cell);
    return true;
}
