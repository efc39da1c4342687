/*
 * Plays the game by itself, sending touches through the director's event dispatcher as a finger
 * would. Step is the entry point, called repeatedly with the elapsed time: it notices scene
 * changes, waits until the screen has been still, then taps through a simple screen or hands over
 * to StepMap or StepPlay. Those do a little per call and return, keeping their place in member
 * fields. The still time m_fStill doubles as their pause timer: they set it back to delay the next
 * action. Progress is printed to standard output and flushed line by line.
 */
#include "DesktopScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "frame/ScaleBtn2.h"
#include "frame/ZoScene.h"
#include "meta/DailyBtn.h"
#include "meta/DailyGold.h"
#include "meta/DailyPopup.h"
#include "meta/MapBtn.h"
#include "meta/MapScene.h"
#include "meta/MapView.h"
#include "meta/QuitPopup.h"
#include "play/FailPopup.h"
#include "play/GameOverPopup.h"
#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "play/ResultPopup.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PuzzleTypes.h"
#include "puzzle/Swap.h"

namespace {

constexpr double kStillSeconds = 0.5;   // a screen is "ready" this long after its change ended
constexpr double kPopupSeconds = 0.7;   // the quit popup has finished scaling in
constexpr double kSettleSeconds = 0.3;  // after a drag of the map, for its bounce to end
constexpr float kDragStep = 8.0f;       // points per finger event
constexpr float kViewMargin = 40.0f;    // a button this far inside the map view is tappable
constexpr int kPlayEnded = 7;           // the controller's phase once the level is over

// Searches depth first, testing a node before its children, so the first match in that order wins
// when names repeat. A null root gives null.
engine::Node* FindByName(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

// Appends each node of type T, or derived from it, with parents before their children. The root
// must not be null.
template <class T>
void CollectAll(engine::Node* node, std::vector<T*>* out) {
    if (auto* t = dynamic_cast<T*>(node)) out->push_back(t);
    for (engine::Node* child : node->getChildren()) CollectAll(child, out);
}

engine::EventDispatcher* Dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// The centre is taken in the node's own coordinates, (10, 10) for a 20 x 20 node, and then
// converted, so the node's place in the tree is accounted for.
engine::Vec2 WorldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// Both events carry touch id 0 and the same point, and no frame runs between them.
void TapAt(const engine::Vec2& at) {
    Dispatcher()->dispatchTouchBegan(0, at);
    Dispatcher()->dispatchTouchEnded(0, at);
}

// With both boards null there is nothing to do at present, unless skipTutorial is set.
struct Move {
    Board* from = nullptr;
    Board* to = nullptr;
    bool skipTutorial = false;  // the tutorial shows a swap that is not possible: skip it
};

// The swap a player would make: the one an open tutorial step shows, else the first that moves
// pieces, else the first merge.
Move ChooseMove(GameManager* gm) {
    // Outside the idle state an empty move is returned, and StepPlay asks again on a later step.
    // This is what spaces the swaps out.
    if (!gm || gm->turnStateType != GM_IDLE || !gm->curStage) return {};
    GameStage* stage = gm->curStage;
    const std::vector<Swap*>& swaps = stage->possibleSwaps;
    GameScene* play = gm->scene;
    if (gm->tutorialData && gm->tutorialData.FingerCell() >= 0 && play && play->m_pTutorial &&
        !play->m_pTutorial->closed) {
        const int finger = gm->tutorialData.FingerCell();
        const int target = play->m_pTutorial->targetCell;
        for (Swap* swap : swaps) {
            // A swap has no direction here, so the tutorial's two cells are compared both ways
            // round.
            const int a = CellId(swap->first->pt.x, swap->first->pt.y);
            const int b = CellId(swap->second->pt.x, swap->second->pt.y);
            if ((a == finger && b == target) || (a == target && b == finger))
                return {swap->first, swap->second};
        }
        Move skip;
        skip.skipTutorial = true;
        return skip;
    }
    for (Swap* swap : swaps) {
        // The first swap that is not a combination wins; combinations are the fallback below,
        // where the empty test has to come before front().
        if (!swap->combination) return {swap->first, swap->second};
    }
    if (swaps.empty()) return {};
    return {swaps.front()->first, swaps.front()->second};
}

}  // namespace

std::string SceneName(int type) {
    switch (type) {
        case SCENE_INTRO:
            return "intro";
        case SCENE_GDPR:
            return "consent";
        case SCENE_MAIN:
            return "title";
        case SCENE_MAP:
            return "map";
        case SCENE_GAME:
            return "play";
        default:
            return "scene " + std::to_string(type);
    }
}

// A name that is not found taps nothing, and the caller is not told. The root limits the search,
// which is why StepPlay passes the popup itself for names such as "close".
void DesktopScript::Tap(const char* nodeName, engine::Node* root) {
    if (engine::Node* node = FindByName(root, nodeName)) TapAt(WorldCentre(node));
}

void DesktopScript::Step(double dt) {
    auto* scene = dynamic_cast<ZoScene*>(engine::Director::getInstance()->getRunningScene());
    // Flags that belong to one visit are cleared when the running scene changes. The level, video
    // and daily counters are left alone, since they span the whole run.
    if (scene != m_pScene) {
        m_pScene = scene;
        m_fStill = 0.0;
        m_bTapped = m_bQuitting = m_bReported = false;
    }
    // m_bTapped means that the script is finished with this scene and is waiting for the next one.
    if (!scene || ZoScene::s_bChangeScene || m_bTapped) return;
    // A full-screen ad holds the screen with input off: a person waits until it has closed.
    if (!Dispatcher()->isEnabled()) {
        // Starts the wait again, so a full still period passes after the input comes back.
        m_fStill = 0.0;
        return;
    }
    m_fStill += dt;
    // The handlers below therefore run only with m_fStill at 0.5 s or more, and then on each step
    // until one of them lowers it.
    if (m_fStill < kStillSeconds) return;

    switch (scene->GetSceneType()) {
        case SCENE_GDPR:
            Tap("agree", scene);
            m_bTapped = true;
            break;
        case SCENE_MAIN:
            Tap("play", scene);
            m_bTapped = true;
            break;
        case SCENE_MAP:
            if (auto* map = dynamic_cast<MapScene*>(scene)) StepMap(map);
            break;
        case SCENE_GAME:
            if (auto* play = dynamic_cast<GameScene*>(scene)) StepPlay(play);
            break;
        default:
            break;
    }
}

void DesktopScript::StepMap(MapScene* map) {
    if (!m_bReported) {
        m_bReported = true;
        // StepMap sets m_iLevel when it taps a level, and StepPlay clears it when it reports the
        // outcome.
        if (m_iLevel != 0) {
            // Back on the map without an outcome: the level could not be loaded.
            std::printf("level %d: not played\n", m_iLevel);
            m_iLevel = 0;
        }
        std::printf("map: level %d unlocked, gold %d\n", g_pDataMgr ? g_pDataMgr->unlockLevel : 0,
                    g_pDataMgr ? g_pDataMgr->GetGold() : 0);
        std::fflush(stdout);
    }
    // True means that the daily gift still has the map to itself, so nothing else may be tapped.
    if (StepDaily(map)) return;
    if (m_iPlayed >= m_iLevels) {
        if (!WatchVideos(map)) return;
        if (!m_bQuitting) {
            Tap("exit", map);
            m_bQuitting = true;
            // Restarts the clock at the gate in Step, so that the popup delay of 0.7 s is counted
            // from this tap.
            m_fStill = kStillSeconds;
        } else if (m_fStill >= kStillSeconds + kPopupSeconds && map->m_pQuitPopup &&
                   map->m_pQuitPopup->isVisible()) {
            Tap("quit", map);
            m_bTapped = true;
        }
        return;
    }
    if (!ScrollToCurrentLevel(map)) return;
    const int level = g_pDataMgr ? g_pDataMgr->unlockLevel : 1;
    std::vector<MapBtn*> buttons;
    CollectAll(map->m_pMapView, &buttons);
    for (MapBtn* button : buttons) {
        if (button->m_iLevel != level) continue;
        TapAt(WorldCentre(button));
        m_bTapped = true;
        m_iLevel = level;
        // Counted when the level is opened, so a failed level uses up one of the requested levels
        // too.
        ++m_iPlayed;
        return;
    }
}

// A small state machine: 0 opens the popup, 1 picks a box, 2 waits for the popup to go and 3 is
// finished. The step is not reset between scenes, so the gift is handled once per run. Returns
// true while it needs the map.
bool DesktopScript::StepDaily(MapScene* map) {
    if (!m_bDaily || m_iDailyStep == 3 || !g_pDataMgr) return false;
    DailyPopup* popup = map->m_pDailyPopup;
    switch (m_iDailyStep) {
        case 0:
            if (g_pDataMgr->GetDailyButtonStatus() != DAILY_BUTTON_READY) {
                const int s = g_pDataMgr->GaetDailyRewardsRemainTime();
                // Hours, minutes and seconds: 3725 s prints as 01:02.05.
                std::printf("daily: closed %02d:%02d.%02d\n", s / 3600, (s % 3600) / 60, s % 60);
                std::fflush(stdout);
                m_iDailyStep = 3;
                return false;
            }
            Tap("daily", map);
            m_iDailyStep = 1;
            m_fStill = 0.0;
            return true;
        case 1:
            // Every box has entered about 0.9 s after the popup opened.
            if (!popup || m_fStill < 1.0) return true;
            if (popup->m_pGolds[0]) {
                // The amount is noted before the tap, because it is printed only after the map's
                // popup pointer has become null.
                m_iDailyGold = popup->m_pGolds[0]->m_iGold;
                TapAt(WorldCentre(popup->m_pGolds[0]->m_pBoxBtn));
            }
            m_iDailyStep = 2;
            return true;
        default:
            if (popup) return true;
            std::printf("daily: picked %d gold\n", m_iDailyGold);
            std::fflush(stdout);
            m_iDailyStep = 3;
            m_fStill = 0.0;
            return true;
    }
}

// Returns true once the requested number is reached. Each video takes several calls: one to tap,
// some to wait and one to count and report. Even the call that counts the last one returns false,
// and the next returns true.
bool DesktopScript::WatchVideos(MapScene* map) {
    if (m_iWatched >= m_iVideos) return true;
    if (!m_bVideoTapped) {
        Tap("video", map);
        m_bVideoTapped = true;
        // Sends the wait back to zero, so the check below is first reached half a second or more
        // after the tap.
        m_fStill = 0.0;
        return false;
    }
    // The video has closed, its loading image gone and its coins landed (or it was not ready).
    if (map->m_pBezierCoin || m_fStill < kStillSeconds) return false;
    ++m_iWatched;
    m_bVideoTapped = false;
    std::printf("video %d: gold %d\n", m_iWatched, g_pDataMgr ? g_pDataMgr->GetGold() : 0);
    std::fflush(stdout);
    return false;
}

// Returns true only if the level's button already lies well inside the view. Otherwise it makes
// one drag at most and returns false, and the caller measures again on a later step, so a distant
// level is reached in several drags.
bool DesktopScript::ScrollToCurrentLevel(MapScene* map) {
    MapView* view = map->m_pMapView;
    if (!view) return false;
    const int level = std::min(g_pDataMgr ? g_pDataMgr->unlockLevel : 1, MapLayout::kLevels);
    std::vector<MapBtn*> buttons;
    CollectAll(view, &buttons);
    auto found =
        std::find_if(buttons.begin(), buttons.end(), [level](MapBtn* b) { return b->m_iLevel == level; });
    if (found == buttons.end()) return false;

    const float bottom = view->convertToWorldSpace(engine::Vec2::ZERO).y;
    const float top = bottom + view->m_viewSize.height;
    const float y = WorldCentre(*found).y;
    if (y >= bottom + kViewMargin && y <= top - kViewMargin) return true;

    // One drag from the middle of the view, at most half its height, held still before the finger
    // lifts so that no fling follows.
    const engine::Vec2 start(WorldCentre(view).x, (bottom + top) * 0.5f);
    const float limit = view->m_viewSize.height * 0.5f - kViewMargin;
    // A button above the middle gives a negative move, so the finger goes down and draws the list
    // with it. With a view 400 high the limit is 160: a button 500 above the middle gives -500,
    // cut to -160, which is sent in 20 steps of 8 points.
    const float move = std::max(-limit, std::min(limit, start.y - y));
    Dispatcher()->dispatchTouchBegan(0, start);
    // At least one step, since the count is a divisor below.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(move) / kDragStep)));
    engine::Vec2 at = start;
    for (int i = 1; i <= steps; ++i) {
        at = engine::Vec2(start.x, start.y + move * float(i) / float(steps));
        Dispatcher()->dispatchTouchMoved(0, at);
    }
    Dispatcher()->dispatchTouchMoved(0, at);
    Dispatcher()->dispatchTouchEnded(0, at);
    // Leaves 0.2 s on the clock, so Step lets the script through again after the 0.3 s settle
    // time.
    m_fStill = kStillSeconds - kSettleSeconds;
    return false;
}

// Makes swaps until the level is over, then waits for a popup, reports the outcome once and taps
// its way back to the map.
void DesktopScript::StepPlay(GameScene* play) {
    GameManager* gm = play->controller;
    if (!gm) return;
    if (gm->GetPlayState() != kPlayEnded) {
        const Move move = ChooseMove(gm);
        if (move.skipTutorial) {
            Tap("skip", play);
        } else if (move.from && move.to) {
            GameStage* stage = move.from->stage;
            const engine::Vec2 from = stage->WorldPositionForBoard(&move.from->pt);
            const engine::Vec2 to = stage->WorldPositionForBoard(&move.to->pt);
            Dispatcher()->dispatchTouchBegan(0, from);
            Dispatcher()->dispatchTouchMoved(0, to);
            Dispatcher()->dispatchTouchEnded(0, to);
        }
        // m_bTapped stays false here, since the same scene has to take many moves.
        return;
    }
    ResultPopup* result = play->m_pResultPopup;
    const bool cleared = result != nullptr;
    if (!cleared && !play->m_pFailPopup && !play->m_pGameOverPopup) return;  // its popup is still to come
    if (!m_bReported) {
        m_bReported = true;
        // Tells StepMap that this level's outcome has been printed.
        m_iLevel = 0;
        const int level = g_pDataMgr ? g_pDataMgr->playLevel : 0;
        std::printf("level %d: %s, score %d, stars %d, moves %d of %d\n", level,
                    cleared ? "cleared" : "failed", gm->levelScore, gm->GetStarCount(), gm->usedMove,
                    gm->totalMove);
        std::fflush(stdout);
        // The first popup tap comes 0.5 + 0.7 = 1.2 s after the report.
        m_fStill = 0.0;
    }
    // Each popup is tapped once it has stood still for a moment, as a person would.
    if (m_fStill < kStillSeconds + kPopupSeconds) return;
    if (cleared) {
        // The result popup has recorded and saved the clear; its map button opens the map.
        if (result->busy) return;
        Tap("map", result);
    } else if (play->m_pFailPopup && play->m_pFailPopup->isVisible()) {
        if (play->m_pFailPopup->busy) return;
        Tap("close", play->m_pFailPopup);  // no continue: the game-over popup follows
    } else if (play->m_pGameOverPopup && play->m_pGameOverPopup->isVisible()) {
        Tap("close", play->m_pGameOverPopup);  // to the map
    } else {
        return;
    }
    // Another 0.7 s must pass before the next tap, which gives the game-over popup time to follow
    // the fail popup. If the scene has not changed by then, the popup on show is tapped again.
    m_fStill = kStillSeconds;
}
