// The stage's side of scoring and goals: points with their floating label, goal counts on the
// stage's mission handed on to the controller's flying icons, treasures on their goal cells, and
// the effect requests of the powers.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "frame/NumAction.h"
#include "frame/ZoScene.h"
#include "play/BoardEffects.h"
#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"

namespace {

// Points and goals pass from the stage to the controller in GameManager::s_pGM, which may be null.
// For a collected item the mission is asked first and a negative index ends the matter; otherwise
// the controller takes over, or the stage closes the mission's wait itself. Labels and some
// effects hang on the controller or the scene rather than on a board layer, so their positions are
// converted to world space first. The remaining effects are piece views made for one motion and
// placed on effectLayer.
constexpr int kZScoreLabel = 5;
constexpr int kZGoldFigure = 4;
constexpr int kZSceneEffect = 5;
constexpr int kZBombEffect = 4;
constexpr float kBombEffectTime = 0.6f;
constexpr float kRainbowRainbowTime = 1.0f;
constexpr int kZGhostEffect = 3;

// Relies on the four treasure kinds being consecutive values, with both ends included.
bool IsTreasureKind(int kind) { return kind >= PIECE_TREASURE_1 && kind <= PIECE_TREASURE_4; }

// A floating score in the colour of its piece, with a black shadow: rises and fades, then goes.
void FloatScore(engine::Node* parent, int n, const stRGBA& colour, const engine::Vec2& at) {
    engine::Label* label = ZoScene::sCreateLevelLabel(std::to_string(n), 20);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 2);
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, colour.a));
    label->setPosition(at.x, at.y);
    // The label climbs 26 points in one second and starts to fade after 0.7 s, so it disappears
    // just as the climb ends.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(1.0f, engine::Vec2(0.0f, 26.0f)),
            engine::Sequence::create(engine::DelayTime::create(0.7f), engine::FadeOut::create(0.3f))),
        engine::RemoveSelf::create()));
    parent->addChild(label, kZScoreLabel);
}

// A view of its own that plays one motion over the cell and goes.
void PlayEffectView(engine::Node* layer, PieceSpr* view, const engine::Vec2& at, float lifetime,
                    int z = kZBombEffect) {
    // The caller starts the motion beforehand; here the view only gets its place and its end. A
    // negative lifetime counts as zero.
    view->setPosition(at.x, at.y);
    view->runAction(engine::Sequence::create(engine::DelayTime::create(std::max(lifetime, 0.0f)),
                                             engine::RemoveSelf::create()));
    puzzle::AdoptChild(layer, view, z);
}

}  // namespace

// ---- Score ---------------------------------------------------------------------------------------

const stRGBA& GameStage::GetScoreColor(int colour) {
    // Entries 0 to 6 are valid; anything else, such as -1 or 7, falls back to entry 0 instead of
    // reading outside the table.
    return colour >= 0 && colour <= 6 ? s_ColorScore[colour] : s_ColorScore[0];
}

// Points earned on a stage that is not the current one are lost.
void GameStage::IncreaseScoreStage(int n, PT* pt, int colour) {
    GameManager* controller = GameManager::s_pGM;
    // An amount of zero or less gives neither points nor a label.
    if (n <= 0 || !controller || controller->curStage != this) return;
    controller->IncreaseScore(n);
    engine::Vec2 at = effectLayer->convertToWorldSpace(PositionForBoard(pt));
    FloatScore(controller, n, GetScoreColor(colour), engine::Vec2(at.x, at.y + 10.0f));
}

void GameStage::IncreaseGoldScoreStage(PT* pt) {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    // The figure is built without a number, so changing the 100 here does not change what it
    // shows.
    controller->IncreaseScore(100);
    engine::Vec2 at = effectLayer->convertToWorldSpace(PositionForBoard(pt));
    auto* figure = new NumAction();
    figure->setPosition(at.x, at.y - 5.0f);
    puzzle::AdoptChild(controller, figure, kZGoldFigure);
}

// ---- Goals ---------------------------------------------------------------------------------------

void GameStage::CollectType(Board* cell, int kind, int index) {
    // This call also does the counting, so it must run once per collected item.
    if (mission->GetCollectIndexAndSetCurrentCount(kind, index) < 0) return;
    if (GameManager::s_pGM) {
        GameManager::s_pGM->CollectType(this, &cell->pt, kind, index);
    } else {
        // With no controller to take the item over, the mission's wait has to be ended here.
        mission->EndMissionWait();
    }
}

// Codes start at 0 and the mission's indexes at 1, so code 0 is looked up as 1.
void GameStage::CollectSpecial(Board* cell, int code) { CollectType(cell, MISSION_SPECIAL, code + 1); }

void GameStage::CollectHidden(Board* cell) {
    if (mission->GetCollectIndexAndSetCurrentCount(MISSION_HIDDEN, 1) < 0) return;
    if (GameManager::s_pGM) {
        GameManager::s_pGM->CollectHidden(this, cell);
    } else {
        mission->EndMissionWait();
    }
}

void GameStage::AddMissionCount(int kind, int n) {
    int goal = mission->GetCollectIndex(kind, 1);
    // A goal that has reached its target takes no more. The test sees the count before the
    // addition: at 9 of 10, an n of 3 is still passed on whole.
    if (goal < 0 || mission->current[goal] >= mission->target[goal]) return;
    mission->AddCollect(goal, n);
    if (GameManager::s_pGM) GameManager::s_pGM->AddMissionCount(kind, n);
}

bool GameStage::IsCollectTreasure() {
    bool removed = false;
    for (Board* cell : treasureGoalBoards) {
        int kind = cell->GetPDType();
        if (!IsTreasureKind(kind)) continue;
        // The piece's kind itself serves as the mission index, unlike the special codes, which are
        // shifted by one.
        if (mission->GetCollectIndexAndSetCurrentCount(MISSION_TREASURE, kind) >= 0) {
            if (GameManager::s_pGM) {
                GameManager::s_pGM->CollectType(this, &cell->pt, MISSION_TREASURE, kind);
            } else {
                mission->EndMissionWait();
            }
        }
        // The treasure leaves the board even when no goal counted it. This comes last because the
        // kind and the place were needed above.
        cell->RemovePiece(false);
        removed = true;
    }
    // One sound for the whole pass, however many treasures went.
    if (removed) puzzle::PlaySound(SOUND_OBJECT_DOWN);
    return removed;
}

int GameStage::GetTreasurePieceTotalCount() {
    int total = 0;
    for (int count : treasureSpawnState.counts) total += count;
    return total;
}

bool GameStage::IsSpawnTrusere(int t) {
    // The index is checked before it reaches the arrays. A negative goal index means the mission
    // does not ask for this treasure.
    if (t < 0 || t > 3 || mission->treasureGoalIndex[t] < 0) return false;
    // Spawned and collected treasures together must stay below the goal. With a goal of 3 and 1
    // collected, a spawn count of 1 allows another (2 < 3), a count of 2 does not.
    return treasureSpawnState.counts[t] + mission->GetCurrentTreasure(t) < mission->GetCollectTreasure(t);
}

// ---- Effect requests of the powers ---------------------------------------------------------------
// None of them changes the board; each effect removes itself.

void GameStage::ShowEffectLine(PT* pt, int colour, int angle) {
    if (!scene) return;
    // Pictures are looked up by colour number, so a colour outside the range from red to orange
    // borrows the red one.
    int c = colour >= COLOR_RED && colour <= COLOR_ORANGE ? colour : COLOR_RED;
    std::string picture = "play/line_eff_" + std::to_string(c) + ".png";
    auto* effect = new LineEffect(picture.c_str());
    // The effect becomes a child of the scene, not of effectLayer, hence the world position.
    effect->setPosition(effectLayer->convertToWorldSpace(PositionForBoard(pt)));
    effect->setRotation(float(angle));
    puzzle::AdoptChild(scene, effect, kZSceneEffect);
}

// The unrotated picture is the vertical line; a quarter turn makes it horizontal.
void GameStage::ShowEffectHorizontal(PT* pt, int colour) { ShowEffectLine(pt, colour, 90); }
void GameStage::ShowEffectVertical(PT* pt, int colour) { ShowEffectLine(pt, colour, 0); }

void GameStage::ShowEffectCross(PT* pt, int colour) {
    ShowEffectLine(pt, colour, 45);
    ShowEffectLine(pt, colour, -45);
}

void GameStage::ShowBombEffect(PT* pt, int colour) {
    // A separate view is used, not the one of the piece in the cell, so the motion can play on
    // after that piece is gone.
    PieceSpr* view = PieceSprManager::sGetPieceSpr(this, PIECE_BOMB, colour);
    view->BombMotion();
    PlayEffectView(effectLayer, view, PositionForBoard(pt), kBombEffectTime);
}

void GameStage::ShowBombBombEffect(PT* pt, int colour) {
    PieceSpr* view = PieceSprManager::sGetPieceSpr(this, PIECE_BOMB, colour);
    view->BombBombMotion();
    PlayEffectView(effectLayer, view, PositionForBoard(pt), kBombEffectTime);
}

void GameStage::ShowLineBombEffect(PT* pt, int colour, bool lineBomb) {
    if (!scene) return;
    auto* effect = new PieceEffect(colour, lineBomb);
    effect->setPosition(effectLayer->convertToWorldSpace(PositionForBoard(pt)));
    puzzle::AdoptChild(scene, effect, kZSceneEffect);
}

void GameStage::ShowRainbowRainbowEffect(PT* pt) {
    PieceSpr* view = PieceSprManager::sGetPieceSpr(this, PIECE_RAINBOW, COLOR_NONE);
    view->RainbowRainbowMotion();
    // Shown for 1.0 s, longer than the 0.6 s of the bomb effects.
    PlayEffectView(effectLayer, view, PositionForBoard(pt), kRainbowRainbowTime);
}

void GameStage::ShowGhostEffect(PT* pt, float seconds) {
    PieceSpr* view = PieceSprManager::sGetPieceSpr(this, PIECE_GHOST, COLOR_NONE);
    view->GAttackMotion();
    // The caller sets how long the ghost stays, and its z of 3 keeps it beneath bomb effects at 4.
    PlayEffectView(effectLayer, view, PositionForBoard(pt), seconds, kZGhostEffect);
}
