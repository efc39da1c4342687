#pragma once
// OptionPopup: the world map's settings. Three toggles (music, effects, daily reminder), help
// pages, terms (the web page, or withdrawal of the data-use consent inside the consent region),
// cloud save and load, and the support mail link. Music and effects switch at once; the three
// switches reach the settings file only when the popup closes, and only when one changed (the
// reminder switched off always writes and cancels the pending reminder).
//
// Made hidden by the map's first settings tap, with one reference that the map takes over, and
// reused for the visit. While shown it swallows all touches. Main thread only.
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/MenuItem.h"

class MapScene;
class ScaleBtn2;

class OptionPopup : public engine::Node {
public:
    explicit OptionPopup(MapScene* scene);

    // The font size of the wide buttons' labels for a language code (also the cloud popup's).
    static float sButtonFontSize(int language);
    // A wide button: icon at the left, the short string `textId` beside it.
    static ScaleBtn2* sCreateWideBtn(const std::string& icon, const std::function<void(engine::Ref*)>& click,
                                     int textId, float iconX, float textX, float fontSize);

    // Every handler returns at once during a scene change; the click sound plays only with a
    // sender (the back key and code pass none).
    void StartShow();
    void ClickBgm(engine::Ref* sender);
    void ClickFx(engine::Ref* sender);
    void ClickPush(engine::Ref* sender);
    void ClickHelp(engine::Ref* sender);
    void ClickWithdraw(engine::Ref* sender);
    void ClickCs(engine::Ref* sender);
    void ClickCloudSave(engine::Ref* sender);
    void ClickCloudLoad(engine::Ref* sender);
    // Also refused while a cloud action runs. Hides the popup, then stores what changed.
    void ClickClose(engine::Ref* sender);
    void GoogleSign(bool signedIn);

    MapScene* m_pScene;
    bool m_bBgm = true;
    bool m_bFx = true;
    bool m_bPush = true;
    engine::MenuItemToggle* m_pBgmToggle = nullptr;
    engine::MenuItemToggle* m_pFxToggle = nullptr;
    engine::MenuItemToggle* m_pPushToggle = nullptr;
    int m_iSignRequest = 0;  // cloud action waiting for the sign-in: 0 none, 1 save, 2 load
    bool m_bBusy = false;    // a cloud action runs; the popup cannot close
    bool m_bSignIn = false;

private:
    engine::MenuItemToggle* MakeToggle(const char* on, const char* off, const engine::Vec2& at,
                                       void (OptionPopup::*click)(engine::Ref*));
    void ClickCloud(engine::Ref* sender, bool save);
};
