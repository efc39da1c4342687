#include "puzzle/GameManager.h"

#include "puzzle/GameStage.h"

GameManager* GameManager::s_pGM = nullptr;
int GameManager::s_iDropCount = 0;

GameManager::GameManager(GameScene* playScene) : scene(playScene) {
    s_pGM = this;
    GameStage::sInitPanelDef();
    GameStage::sInitPieceDef();
}

// An old controller that dies after its successor was made leaves the successor's state alone.
GameManager::~GameManager() {
    if (s_pGM != this) return;
    s_pGM = nullptr;
    GameStage::sDeletePanelDef();
    GameStage::sDeletePieceDef();
}

void GameManager::IncreaseScore(int n) { levelScore += n; }
