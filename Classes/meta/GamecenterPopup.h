#pragma once
// GamecenterPopup: the game-services popup behind the map's game-services button: sign in to or
// out of the game services, and open their achievements or leaderboards screens, signing in first
// when needed (the screen asked for opens once the sign-in succeeds).
//
// Made by the map's first game-services tap, with one reference that the map takes over, and
// reused. Swallows all touches while shown. Every handler returns at once during a scene change;
// without the services manager the sign, achievements and leaderboards buttons do nothing. Main
// thread only.
#include <functional>
#include <string>

#include "engine/core/Node.h"

class MapScene;
class ScaleBtn2;

class GamecenterPopup : public engine::Node {
public:
    static constexpr int kTextSignIn = 4;
    static constexpr int kTextSignOut = 5;

    explicit GamecenterPopup(MapScene* scene);

    // The label size of its wide buttons for a language code.
    static float sButtonFontSize(int language);

    void StartShow();
    void ClickClose(engine::Ref* sender);
    void ClickSign(engine::Ref* sender);
    void ClickAchievement(engine::Ref* sender);
    void ClickLeaderboard(engine::Ref* sender);
    // An unchanged state changes nothing (a pending request stays).
    void GoogleSign(bool signedIn);

    MapScene* m_pScene;
    bool m_bSign = false;
    ScaleBtn2* m_pSignBtn = nullptr;
    int m_iSignRequest = 0;  // screen to open after a sign-in: 0 none, 1 achievements, 2 leaderboards

private:
    ScaleBtn2* CreateBtn(const std::string& icon, const std::function<void(engine::Ref*)>& click, float x,
                         float y, int textId);
    void OpenScreen(int request);
};
