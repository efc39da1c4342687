#pragma once
// The desktop host's player: what a person would do to play the game from the start to the quit.
// It agrees to the terms when the consent screen asks, taps play on the title, and on the map
// scrolls to the current level and taps it; in a level it drags, at every turn where the board
// waits for the player, the first possible swap that moves pieces (a merge only when there is
// nothing else); at the level's end it goes back to the map; after `levels` levels it watches
// `videos` rewarded videos through the map's video button (one line each, with the gold after its
// coins have landed), then taps the map's exit button and then the quit popup's quit. While a
// full-screen ad holds the screen (input off) it waits. Each screen is acted on once it has stood
// still for a moment. Input goes through the engine's event dispatcher, as touches do on the
// phone. Each level's outcome is printed as one line. With `daily`, the player first opens the
// daily gift on the map and picks a box ("daily: picked N gold"), or reports the gift closed with
// its countdown ("daily: closed HH:MM.SS").
#include <string>

namespace engine {
class Node;
}

class GameScene;
class MapScene;
class ZoScene;

class DesktopScript {
public:
    explicit DesktopScript(int levels = 1, int videos = 0, bool daily = false)
        : m_iLevels(levels), m_iVideos(videos), m_bDaily(daily) {}

    // After each frame, with its dt.
    void Step(double dt);

    int LevelsPlayed() const { return m_iPlayed; }

private:
    // The middle of the first node of that name below root.
    void Tap(const char* nodeName, engine::Node* root);
    void StepMap(MapScene* map);
    void StepPlay(GameScene* play);
    // Drags the map so that the current level's button comes into view; true when it is already.
    bool ScrollToCurrentLevel(MapScene* map);
    // The daily gift; true while it still has the map's attention.
    bool StepDaily(MapScene* map);

    // Taps the video button, then waits for the coins; true once the videos are done.
    bool WatchVideos(MapScene* map);

    int m_iLevels;
    int m_iVideos;
    int m_iWatched = 0;
    bool m_bVideoTapped = false;
    int m_iPlayed = 0;  // levels tapped on the map
    int m_iLevel = 0;   // the level tapped last, until its outcome is known
    const ZoScene* m_pScene = nullptr;
    double m_fStill = 0.0;  // seconds the current screen has stood still
    bool m_bQuitting = false;
    bool m_bTapped = false;
    bool m_bReported = false;
    bool m_bDaily;
    int m_iDailyStep = 0;
    int m_iDailyGold = 0;  // 0 not yet looked at, 1 popup asked for, 2 box tapped, 3 done
};

// "intro", "consent", "title", "map", "play" or "scene <type>".
std::string SceneName(int type);
