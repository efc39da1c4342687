// The stage's side of scoring and goals: points with their floating label, goal counts on the
// stage's mission handed on to the controller's flying icons, treasures on their goal cells, and
// the effect requests of the powers.
#include <cstdlib>
#include <string>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"

namespace {

constexpr int kZScoreLabel = 5;
constexpr int kZGoldFigure = 4;

bool IsTreasureKind(int kind) { return kind >= PIECE_TREASURE_1 && kind <= PIECE_TREASURE_4; }

// A floating text: rises and fades, then goes. The label views draw the name.
void FloatText(engine::Node* parent, const std::string& text, const engine::Vec2& at, int z) {
    engine::Node* label = puzzle::MakePicture(text);
    label->setPosition(at.x, at.y);
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(1.0f, engine::Vec2(0.0f, 26.0f)),
            engine::Sequence::create(engine::DelayTime::create(0.7f), engine::FadeOut::create(0.3f))),
        engine::RemoveSelf::create()));
    puzzle::AdoptChild(parent, label, z);
}

}  // namespace

// ---- Score ---------------------------------------------------------------------------------------

const stRGBA& GameStage::GetScoreColor(int colour) {
    return colour >= 0 && colour <= 6 ? s_ColorScore[colour] : s_ColorScore[0];
}

// Points earned on a stage that is not the current one are lost.
void GameStage::IncreaseScoreStage(int n, PT* pt, int) {
    GameManager* controller = GameManager::s_pGM;
    if (n <= 0 || !controller || controller->curStage != this) return;
    controller->IncreaseScore(n);
    engine::Vec2 at = effectLayer->convertToWorldSpace(PositionForBoard(pt));
    FloatText(controller, std::to_string(n), engine::Vec2(at.x, at.y + 10.0f), kZScoreLabel);
}

void GameStage::IncreaseGoldScoreStage(PT* pt) {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    controller->IncreaseScore(100);
    engine::Vec2 at = effectLayer->convertToWorldSpace(PositionForBoard(pt));
    FloatText(controller, "gold 100", engine::Vec2(at.x, at.y - 5.0f), kZGoldFigure);
}

// ---- Goals ---------------------------------------------------------------------------------------

void GameStage::CollectType(Board* cell, int kind, int index) {
    if (mission->GetCollectIndexAndSetCurrentCount(kind, index) < 0) return;
    if (GameManager::s_pGM) {
        GameManager::s_pGM->CollectType(this, &cell->pt, kind, index);
    } else {
        mission->EndMissionWait();
    }
}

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
    if (goal < 0 || mission->current[goal] >= mission->target[goal]) return;
    mission->AddCollect(goal, n);
    if (GameManager::s_pGM) GameManager::s_pGM->AddMissionCount(kind, n);
}

bool GameStage::IsCollectTreasure() {
    bool removed = false;
    for (Board* cell : treasureGoalBoards) {
        int kind = cell->GetPDType();
        if (!IsTreasureKind(kind)) continue;
        if (mission->GetCollectIndexAndSetCurrentCount(MISSION_TREASURE, kind) >= 0) {
            if (GameManager::s_pGM) {
                GameManager::s_pGM->CollectType(this, &cell->pt, MISSION_TREASURE, kind);
            } else {
                mission->EndMissionWait();
            }
        }
        cell->RemovePiece(false);
        removed = true;
    }
    if (removed) puzzle::PlaySound(SOUND_OBJECT_DOWN);
    return removed;
}

int GameStage::GetTreasurePieceTotalCount() {
    int total = 0;
    for (int count : treasureSpawnState.counts) total += count;
    return total;
}

bool GameStage::IsSpawnTrusere(int t) {
    if (t < 0 || t > 3 || mission->treasureGoalIndex[t] < 0) return false;
    return treasureSpawnState.counts[t] + mission->GetCurrentTreasure(t) < mission->GetCollectTreasure(t);
}

// ---- Effect requests of the powers ---------------------------------------------------------------
// None draws a view here, and none changes the board.
void GameStage::ShowEffectHorizontal(PT*, int) {}
void GameStage::ShowEffectVertical(PT*, int) {}
void GameStage::ShowEffectCross(PT*, int) {}
void GameStage::ShowBombEffect(PT*, int) {}
void GameStage::ShowBombBombEffect(PT*, int) {}
void GameStage::ShowLineBombEffect(PT*, int, bool) {}
void GameStage::ShowEffectRainbowCross(PT*) {}
void GameStage::ShowRainbowRainbowEffect(PT*) {}
void GameStage::ShowGhostEffect(PT*, float) {}
void GameStage::ShowLightening(PT*, PT*, float) {}
void GameStage::ShowLightening2(PT*, float) {}
void GameStage::StartShakeAction() {}
