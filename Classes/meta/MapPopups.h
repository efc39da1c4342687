#pragma once
// The popups the world map owns: settings (OptionPopup), game services (GamecenterPopup), the help
// pages (HelpView) and the cloud save or load confirmation (CloudPopup). Each is shown over the
// map's popup background and swallows all touches while shown; closing one hands back to the map
// (MapScene::HideBgPopupSpr for settings and game services, MapScene::HideCloudLoadPopup for the
// cloud popup, MapScene::HideHelp for the help pages). They hold what the map reads and sets: shown
// or closed, the sign-in state and the settings' busy flag.
//
// Made with one reference that the map takes over. Main thread only.
#include "engine/core/Node.h"
#include "frame/ZoScrollView.h"

class MapScene;

class OptionPopup : public engine::Node {
public:
    explicit OptionPopup(MapScene* scene);

    void StartShow();
    // Nothing during a scene change or while busy (a cloud request runs).
    void ClickClose(engine::Ref* sender);
    void GoogleSign(bool signedIn) { m_bSignIn = signedIn; }

    MapScene* m_pScene;
    bool m_bSignIn = false;
    bool m_bBusy = false;  // a cloud request runs; the cloud hooks clear it
};

class GamecenterPopup : public engine::Node {
public:
    explicit GamecenterPopup(MapScene* scene);

    void StartShow();
    void ClickClose(engine::Ref* sender);
    // An unchanged state changes nothing.
    void GoogleSign(bool signedIn);

    MapScene* m_pScene;
    bool m_bSignIn = false;
};

// The help pages: a scroll view over the whole window.
class HelpView : public ZoScrollView {
public:
    explicit HelpView(MapScene* scene);

    MapScene* m_pScene;
};

class CloudPopup : public engine::Node {
public:
    explicit CloudPopup(MapScene* scene);

    void OpenCloudPopup();
    // Hands over to MapScene::HideCloudLoadPopup, which removes the popup.
    void ClickClose(engine::Ref* sender);

    MapScene* m_pScene;
};
