// Loading a level's stages from their level files, one after another, as each stage names the
// next one.
#include "data/DataMgr.h"
#include "puzzle/GameLevel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/Mission.h"

bool GameManager::s_bReadyItem[3] = {false, false, false};

void GameManager::LoadLevel(int index, GameStage* previous) {
    if (stageCount > 3) return;
    auto* stage = new GameStage(index);
    stages[index] = stage;
    stageCount += 1;
    engine::Vec2 at = previous ? previous->GetNextStagePos() : engine::Vec2(0.0f, 0.0f);
    stage->setPosition(at.x, at.y);
    stage->setVisible(false);
    addChild(stage);
    stage->release();
    GameLevel level(stage, g_pDataMgr ? g_pDataMgr->playLevel : 1, index);
}

void GameManager::EndLoadLevel(GameStage* stage) {
    totalMove += stage->moves;
    for (int i = 0; i < 3; ++i) starScore[i] += stage->starScore[i];
    // A fourth stage is the last, whatever it names.
    if (stage->nextStageDir != 0 && stageCount < 4) {
        LoadLevel(stage->stageIndex + 1, stage);
        return;
    }
    if (missionPanel) missionPanel->UpdateMission();
    stage->setVisible(true);
}
