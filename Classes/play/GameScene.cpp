#include "play/GameScene.h"

#include <utility>

#include "play/PlayPopups.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {
constexpr int kZController = 1;
constexpr int kZPopup = 10;
}  // namespace

GameScene::GameScene(int type, int argument) : ZoScene(type, argument) {}
GameScene::~GameScene() = default;

void GameScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    StartOpeningVignette();
    if (!controller) ClickReset();
}

// The old controller goes before the new one is made, so the two never share the kind tables.
void GameScene::ClickReset() {
    if (controller) {
        GameManager* old = controller;
        controller = nullptr;
        old->removeFromParentAndCleanup(true);
    }
    controller = new GameManager(this);
    puzzle::AdoptChild(this, controller, kZController);
}

// ---- Mission banner ------------------------------------------------------------------------------

void GameScene::ShowMissionPopup() {
    if (m_pMissionPopup) return;
    missionPopupsShown += 1;
    m_pMissionPopup = new MissionPopup(this);
    puzzle::AdoptChild(this, m_pMissionPopup, kZPopup);
    m_pMissionPopup->OpenReady(GameManager::s_pGM ? GameManager::s_pGM->missionPanel : nullptr);
}

void GameScene::HideMissionPopup() {
    if (m_pMissionPopup) {
        m_pMissionPopup->removeFromParentAndCleanup(true);
        m_pMissionPopup = nullptr;
    }
    if (GameManager::s_pGM) GameManager::s_pGM->StartGame();
}

bool GameScene::ShowTutorial() {
    if (!m_pTutorial) {
        m_pTutorial = new Tutorial(this);
        puzzle::AdoptChild(this, m_pTutorial, kZPopup);
    }
    return m_pTutorial->OpenTutorial();
}

// ---- Clear celebrations --------------------------------------------------------------------------

void GameScene::ShowClearSpinePopup(bool secondJump) {
    puzzle::PlaySound(SOUND_CLEAR);
    clearPopupsShown += 1;
    if (!m_pClearSpinePopup) {
        m_pClearSpinePopup = new ClearSpinePopup(this);
        puzzle::AdoptChild(this, m_pClearSpinePopup, kZPopup);
    }
    m_pClearSpinePopup->OpenClearSpinePopup(secondJump);
}

void GameScene::HideClearSpinePopup() {
    if (m_pClearSpinePopup) {
        m_pClearSpinePopup->removeFromParentAndCleanup(true);
        m_pClearSpinePopup = nullptr;
    }
    GameManager* gm = GameManager::s_pGM;
    if (gm && gm->curStage) {
        gm->celebrated = true;
        gm->ClearEvent();
    }
}

void GameScene::ShowClearWaterSpinePopup(std::function<void()> callback) {
    if (!m_pClearWaterSpinePopup) {
        m_pClearWaterSpinePopup = new ClearWaterSpinePopup(this);
        puzzle::AdoptChild(this, m_pClearWaterSpinePopup, kZPopup);
    }
    m_pClearWaterSpinePopup->OpenClearWaterSpinePopup(std::move(callback));
}

void GameScene::HideClearWaterSpinePopup() {
    if (!m_pClearWaterSpinePopup) return;
    m_pClearWaterSpinePopup->removeFromParentAndCleanup(true);
    m_pClearWaterSpinePopup = nullptr;
}

// ---- Level end -----------------------------------------------------------------------------------

void GameScene::ShowFailPopup(int failKind) { failPopupKind = failKind; }

void GameScene::ShowUseItem(GameStage* stage, Board* cell, int kind) {
    useItemStage = stage;
    useItemCell = cell;
    useItemKind = kind;
}

void GameScene::HideFailPopup(int code) {
    failPopupKind = FAIL_NONE;
    if (code == 1) {
        if (GameManager::s_pGM) GameManager::s_pGM->ContinueGame();
        return;
    }
    ShowGameOverPopup();
}

void GameScene::ShowGameOverPopup() { gameOverShown = true; }
void GameScene::ShowResultPopup() { resultShown = true; }
void GameScene::ShowShopRewardBtn() {}

void GameScene::GetUITutorialPostion(int target, engine::Vec2& pos, int& radius) {
    if (target < 4 || target > 6) return;
    pos = engine::Vec2(62.0f * float(target) - 87.0f, puzzle::UiCenterY() * 0.5f + 22.0f);
    radius = 28;
}
