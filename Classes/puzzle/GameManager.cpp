/*
 * Builds the level's screen, passes frames and touches on, and turns the steps of a turn into
 * calls on the stage being played. The constructor prepares the machine, the kind tables and the
 * screen before it asks for stage 0, because a stage may report itself ready during that very
 * call. After that, update() advances the machine and touches reach curStage only if they begin in
 * the idle state. The Execute methods for single turn steps forward to curStage and do nothing
 * while it is null. The static s_pGM marks the live controller, and it alone undoes the shared
 * settings on destruction.
 */
#include "puzzle/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "play/FloatingCloud.h"
#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "play/SpineActors.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/Gauge.h"
#include "puzzle/Mission.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"
#include "puzzle/TextSprite.h"

GameManager* GameManager::s_pGM = nullptr;
int GameManager::s_iDropCount = 0;
int GameManager::s_iContinueCount = 0;
// The constructor resets the two counters above but not these flags, so values set before a
// controller is made are still there during the level.
bool GameManager::s_bReadyItem[3] = {false, false, false};

namespace {

constexpr int kZBanner = 4;
constexpr int kZTap = 4;
constexpr int kZWarning = 3;
constexpr int kZTopBar = 1;
constexpr int kZMovesLabel = 8;

// The moves label's character map: ten digits from '0', cells of 29 x 40 pixels.
constexpr const char* kMovesFont = "fonts/number.png";
constexpr int kMovesCellWidth = 29;
constexpr int kMovesCellHeight = 40;
constexpr float kLevelLabelSize = 12.0f;
const engine::Color4B kLevelLabelColour(253, 231, 192, 255);

// The position is in the parent's coordinates and places the anchor point, not the corner, of the
// picture. The parent holds the sprite, so callers must not delete the returned pointer.
engine::Sprite* Picture(engine::Node* parent, const std::string& file, const engine::Vec2& anchor, float x,
                        float y, int z) {
    engine::Sprite* picture = puzzle::MakeSprite(file);
    picture->setAnchorPoint(anchor);
    picture->setPosition(x, y);
    puzzle::AdoptChild(parent, picture, z);
    return picture;
}

}  // namespace

GameManager::GameManager(GameScene* playScene)
    : GameManager(playScene, playScene ? playScene->stageLoader : StageLoader()) {}

GameManager::GameManager(GameScene* playScene, StageLoader loader)
    // A controller made while an old one still lives takes the effect time the old one will not
    // restore.
    : scene(playScene),
      savedEffectTime(s_pGM ? s_pGM->savedEffectTime : PieceDef::s_fEffectTime),
      stageLoader(std::move(loader)) {
    init();
    // This must follow the initialiser list, which still reads the previous controller through
    // s_pGM. From here on the destructor of that older controller stops early and leaves the
    // shared state to this one.
    s_pGM = this;
    s_iDropCount = 0;
    s_iContinueCount = 0;

    for (int i = 0; i < 2; ++i) {
        banners[i] = new TextSprite(i);
        puzzle::AdoptChild(this, banners[i], kZBanner);
    }

    // The machine has to exist before LoadLevel below, since the end of loading can switch its
    // state while the constructor is still running.
    machine = new StateMachine<GameManager>(this, GM_STATE_NONE::Instance());

    const int level = puzzle::PlayLevel();
    failCount = puzzle::LevelFailCount(level);
    tutorialData = puzzle::LevelTutorial(level);

    // The tables and the skull count are static and shared by all stages. They are prepared before
    // LoadLevel so that cells are built from filled tables and no count carries over from the
    // level before.
    GameStage::sInitPanelDef();
    GameStage::sInitPieceDef();
    SkullPanel::ResetDestroyedCount();

    // The labels, gauge, goal panel and stage container must be in place before a stage is loaded
    // into them.
    InitUI();
    LoadLevel(0, nullptr);

    engine::Size window = puzzle::WindowSize();
    // This sprite is made after LoadLevel and is therefore still null while a loader that finishes
    // at once is running.
    tapSprite = Picture(this, "play/tap_" + puzzle::LanguageTag() + ".png", engine::Vec2(0.5f, 0.0f),
                        window.width / 2.0f, puzzle::UiCenterY() * 0.5f + 50.0f, kZTap);
    tapSprite->setVisible(false);

    // Touches are accepted only now because TouchBegan uses tapSprite without a null check.
    AddTouchListener();
    scheduleUpdate();

    if (scene) scene->ShowShopRewardBtn();

    char name[32];
    // The level is padded to four digits: level 7 gives "play_0007".
    std::snprintf(name, sizeof name, "play_%04d", level);
    puzzle::LogEvent("level_play", {{"level_name", name}});
}

// An old controller that dies after its successor was made leaves the successor's state alone.
GameManager::~GameManager() {
    delete machine;
    machine = nullptr;
    if (s_pGM != this) return;
    s_pGM = nullptr;
    PieceDef::s_fEffectTime = savedEffectTime;
    // A level left during a tapped bonus phase leaves the game at its normal speed.
    if (bonusStarted) puzzle::SetTimeScale(1.0f);
    GameStage::sDeletePanelDef();
    GameStage::sDeletePieceDef();
}

// Positions hang off the window height h and the offset c, so the top and bottom parts move
// inwards together when c grows. With h = 568 and c = 20 the top bar starts at y = 568 - 113 - 20
// = 435, while the bottom picture has its upper edge at 20 + 48 = 68.
void GameManager::InitUI() {
    const engine::Size window = puzzle::WindowSize();
    const float h = window.height;
    const float c = puzzle::UiCenterY();
    const engine::Vec2 bottomLeft(0.0f, 0.0f);

    engine::Node* background = Picture(this, "map/bg_middle.jpg", bottomLeft, 0.0f, c + 23.0f, 0);
    background->setScale(2.0f);
    // The sky behind the board.
    auto* clouds = new FloatingCloud();
    clouds->setPosition(0.0f, c);
    puzzle::AdoptChild(this, clouds, 0);
    engine::Node* topBar = Picture(this, "play/playbg_top.png", bottomLeft, 0.0f, h - 113.0f - c, kZTopBar);
    Picture(this, "play/playbg_bottom.png", engine::Vec2(0.0f, 1.0f), 0.0f, c + 48.0f, kZTopBar);
    // The mascot window: the mascot shows through the face stencil.
    engine::Sprite* stencil = engine::Sprite::create("play/face_stencil.png");
    // An empty sprite takes over when the picture cannot be loaded, so the clipping node still
    // gets a stencil.
    if (!stencil) stencil = engine::Sprite::create();
    stencil->setPosition(45.0f, h - 72.0f - c + 11.0f);
    engine::ClippingNode* faceWindow = engine::ClippingNode::create(stencil);
    // Only nearly opaque stencil pixels let the mascot through, which keeps the soft edge of the
    // picture out of the window. The clipping node stays at the origin, so the stencil and the
    // mascot use the same coordinates.
    faceWindow->setAlphaThreshold(0.99f);
    addChild(faceWindow, kZTopBar);
    spineClear = engine::make<SpineClear>();
    spineClear->setPosition(44.0f, h - 168.0f - c);
    spineClear->setScale(0.55f);
    spineClear->SetFlipX();
    spineClear->IdleMotion();
    faceWindow->addChild(spineClear);

    // The map starts at '0' and has no minus sign, which is one reason OnChangeRemainMove never
    // writes a negative number.
    movesLabel = engine::Label::createWithCharMap(kMovesFont, kMovesCellWidth, kMovesCellHeight, '0');
    movesLabel->setString("0");
    movesLabel->setPosition(161.0f, 32.0f);
    topBar->addChild(movesLabel, kZMovesLabel);

    engine::Label* levelLabel =
        ZoScene::sCreateLevelLabel(std::to_string(puzzle::PlayLevel()), kLevelLabelSize);
    levelLabel->setTextColor(kLevelLabelColour);
    levelLabel->setPosition(56.0f, 8.0f);
    topBar->addChild(levelLabel, 0);

    gauge = new Gauge();
    gauge->setPosition(98.0f, 8.0f);
    puzzle::AdoptChild(topBar, gauge, 0);

    missionPanel = new Mission();
    missionPanel->init();
    // The anchor is the middle of the right edge, so the panel keeps its 45-unit gap to the bar's
    // right end and the 0.9 scale shrinks it towards that edge.
    missionPanel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    missionPanel->setPosition(topBar->getContentSize().width - 45.0f, 35.0f);
    missionPanel->setScale(0.9f);
    puzzle::AdoptChild(topBar, missionPanel, 0);

    // The container shares z order 0 with the background and clouds but is added after them, so
    // stages draw over those and under the top bar.
    stageContainer = puzzle::MakeLayer();
    puzzle::AdoptChild(this, stageContainer, 0);
}

void GameManager::update(float dt) {
    if (playPhase == PHASE_PAUSED) return;
    // The machine runs first and turnStateType is read afterwards, so the drop line is updated
    // according to the state this frame ends in. A pause stops both.
    machine->Update(dt);
    if (curStage && turnStateType == GM_IDLE) curStage->UpdateDropLine(dt);
}

void GameManager::SetResume() {
    if (playPhase == PHASE_PAUSED) playPhase = PHASE_PLAYING;
}

// ---- Touches -------------------------------------------------------------------------------------

void GameManager::AddTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch that TouchBegan accepts goes to no listener below, and only accepted touches produce
    // the later callbacks.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return TouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { TouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { TouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { TouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

// A touch counts only when it begins while the player may move; any other touch falls through.
bool GameManager::TouchBegan(engine::Touch* touch, engine::Event*) {
    // This comes before the state checks because the bonus phase is not the idle state: a tap
    // there doubles the speed even though the touch itself is then refused.
    if (bonusStarted) {
        puzzle::SetTimeScale(2.0f);
        tapSprite->setVisible(false);
    }
    if (!curStage) return false;
    if (machine->current->GetType() != GM_IDLE) return false;
    return curStage->TouchBegan(touch);
}

void GameManager::TouchMoved(engine::Touch* touch, engine::Event*) {
    // Moves, ends and cancels do not check the state again. A drag that began in idle is thus
    // still finished by the stage when the machine has moved on meanwhile.
    if (curStage) curStage->TouchMoved(touch);
}

void GameManager::TouchEnded(engine::Touch* touch, engine::Event*) {
    if (curStage) curStage->TouchEnded(touch);
}

void GameManager::TouchCancelled(engine::Touch* touch, engine::Event*) {
    if (curStage) curStage->TouchCancelled(touch);
}

// ---- Moves ---------------------------------------------------------------------------------------

void GameManager::OnPlayerMove() {
    // The move is counted before the label is refreshed: with 20 moves in total and the third one
    // made, the label gets 17.
    usedMove += 1;
    OnChangeRemainMove(totalMove - usedMove, true);
    if (scene && scene->m_pTutorial) scene->m_pTutorial->OnPlayerMove();
}

// This changes the display only; totalMove and usedMove stay as they are. The old pop is stopped
// first so two scalings do not compete, and since ScaleTo takes absolute sizes an interrupted pop
// still ends at 1.0.
void GameManager::OnChangeRemainMove(int left, bool warn) {
    movesLabel->setString(std::to_string(std::max(left, 0)));
    movesLabel->stopAllActions();
    movesLabel->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f)));
    // The test is for exactly 5, so counting down warns once instead of on every later move. A
    // level of 20 moves warns after the fifteenth, and one with fewer than 10 gives no warning.
    if (warn && left == 5 && totalMove >= 10) {
        ShowMoveWarnning();
        if (spineClear) spineClear->IdleMotion3();
    }
}

void GameManager::ShowMoveWarnning() {
    const float y = puzzle::WindowSize().height - puzzle::UiCenterY() - 132.0f;
    engine::Sprite* warning =
        Picture(this, "play/move_warn.png", engine::Vec2(0.0f, 1.0f), -150.0f, y, kZWarning);
    // The banner slides in, waits and slides out over 0.5 + 2 + 1 = 3.5 seconds, then removes
    // itself, so no pointer to it is kept.
    warning->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, engine::Vec2(0.0f, y))),
        engine::DelayTime::create(2.0f),
        engine::EaseBackOut::create(engine::MoveTo::create(1.0f, engine::Vec2(-150.0f, y))),
        engine::RemoveSelf::create()));
}

// ---- Score ---------------------------------------------------------------------------------------

int GameManager::GetStarCount() const { return gauge->starIndex + 1; }

// ---- Tutorial and banners ------------------------------------------------------------------------

void GameManager::SetCurTutorial(int id) {
    // lastTutorial is left alone, so ExecuteIdle can tell the new step from the one shown last.
    tutorialData = puzzle::TutorialStep(id);
    tutorialHint = 0;
}

// For other targets, and for 4 to 6 without a scene, pos and radius keep their values, so the
// caller must set them beforehand.
void GameManager::GetUITutorialPostion(int target, engine::Vec2& pos, int& radius) {
    if (target == 2 || target == 7) {
        pos = missionPanel->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
        radius = 30;
    } else if (target == 3) {
        pos = movesLabel->convertToWorldSpace(engine::Vec2(0.0f, 0.0f)) + engine::Vec2(-6.0f, 12.0f);
        radius = 42;
    } else if (target >= 4 && target <= 6 && scene) {
        scene->GetUITutorialPostion(target, pos, radius);
    }
}

void GameManager::ShowTextSprite(int i) {
    if (i >= 0 && i < 2) banners[i]->ShowTextSprite();
}

// ---- The turn machine ----------------------------------------------------------------------------

void GameManager::ChangeState(State<GameManager>* next) { machine->ChangeState(next); }

void GameManager::SetGameState(int type) {
    // This records and reports the type but does not switch the machine; ChangeState does that. It
    // has to follow each state entry, since update() relies on the recorded value.
    turnStateType = type;
    if (stateObserver) stateObserver(type);
}

void GameManager::ExecuteStartMatch() {
    // Every loaded stage is treated, not just curStage, so later stages are ready before play
    // reaches them.
    for (int i = 0; i < stageCount; ++i) {
        if (stages[i]) stages[i]->RemoveStartMatch();
    }
    StartDivdeMove(1.0f);
}

void GameManager::ExecuteShuffle() {
    if (!curStage) return;
    ShowTextSprite(0);
    // The phase is set before the shuffle begins, so a phase set from within StartShuffle is not
    // overwritten. Until it changes, IsReset() is false and pausing is refused.
    playPhase = PHASE_SHUFFLING;
    curStage->StartShuffle();
}

void GameManager::ExecuteIdle() {
    if (!tutorialData || tutorialData.Id() == lastTutorial) return;
    // The id is remembered only when the scene really showed the step; otherwise the next idle
    // tries again.
    if (scene && scene->ShowTutorial()) lastTutorial = tutorialData.Id();
}

void GameManager::ExecuteDrop(float elapsed) {
    if (curStage) curStage->Drop(elapsed);
}
void GameManager::ExecuteMatch() {
    if (curStage) curStage->Match();
}
void GameManager::ExecuteHidden() {
    if (curStage) curStage->Hidden();
}
void GameManager::ExecuteCake() {
    if (curStage) curStage->Cake();
}
void GameManager::ExecuteSkull() {
    if (curStage) curStage->Skull();
}
void GameManager::ExecuteConveyor(float) {
    if (curStage) curStage->Conveyor();
}
void GameManager::ExecuteChameleon() {
    if (curStage) curStage->Chameleon();
}
void GameManager::ExecuteMonkeyJump() {
    if (curStage) curStage->MonkeyJump();
}
void GameManager::ExecuteMonkeySpawn() {
    if (curStage) curStage->MonkeySpawn();
}
void GameManager::OnPlayerMoveTimeBomb() {
    if (curStage) curStage->OnPlayerMoveTimeBomb();
}
void GameManager::ExecuteTimeBomb() {
    if (curStage) curStage->CheckTimeBombExplode();
}
void GameManager::ExecuteBottle() {
    if (curStage) curStage->Bottle();
}
void GameManager::ExecuteWaitMissionEnd() {
    if (curStage) curStage->WaitMissionEnd();
}
void GameManager::ExecuteDetectSwap() {
    if (curStage) curStage->DetectSwap();
}

void GameManager::SetVisibleStencilPortalPortal(bool visible) {
    // A stage may have no portal mask, in which case the request is dropped.
    if (curStage && curStage->portalMask) curStage->portalMask->setVisible(visible);
}
