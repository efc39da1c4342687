#pragma once
// MapScene (scene type 4): the world map. When its entrance has finished it builds the frame
// images, the scrolling map of level buttons (MapView), six flying decorations, the gold counter,
// the bottom bar (settings, game services, daily reward, exit) and the free-gold video button,
// opens behind the vignette and plays music list 0. It shows an entry interstitial, answers the
// back key, owns the settings, game-services, help and cloud popups, and wraps the base scene's
// shop, daily and quit popups with its popup background (a still copy of the map background over
// a black backdrop, with the map view hidden). The home banner shows 0.1 s after a settings,
// game-services, shop or daily popup opens, unless that popup has closed by then.
//
// The four cloud hooks may be called on a services thread: they only hand a closure to the main
// thread, which acts only while this scene is still the current one.
//
// Every service call is skipped while the services manager does not exist. Main thread only
// (but for the cloud hooks).
#include "engine/core/Handle.h"
#include "frame/ZoScene.h"

namespace engine::ui {
class Button;
}

class ActionBtn;
class CloudPopup;
class GamecenterPopup;
class HelpView;
class MapView;
class OptionPopup;

class MapScene : public ZoScene {
public:
    static constexpr int kZPopup = 11;
    static constexpr int kTagBannerAction = 21;  // the delayed home banner
    static constexpr float kBannerDelay = 0.1f;
    static constexpr float kAdDelay = 0.02f;
    static constexpr int kSplineSprites = 6;
    static constexpr float kBackgroundOverlap = 23.0f;  // the map reaches under the bottom frame

    MapScene(int type, int argument);

    // ---- Overrides, in slot order ----
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) override;
    int keyBackClicked() override;
    void ShowShopPopup(int popupType) override;
    void HideShopPopup() override;
    void ShowDailyPopup() override;
    void HideDailyPopup() override;
    void ReadyVideo() override;
    void ShowRewardVideo(int amount, int kind) override;
    engine::Vec2 GetBgGoldPos() override;
    void HideMessagePopup(int kind) override;
    void GoogleSign(bool signedIn) override;
    void UpdateLastSaveTime(int64_t seconds) override;
    void SaveCloud() override;
    void SaveCloudFail() override;
    void LoadCloud() override;
    void LoadCloudFail(bool showMessage) override;
    void ShowQuitPopup() override;
    void HideQuitPopup(int keepPlaying) override;

    // ---- Buttons (the back key and code pass no sender, and then no click sound plays) ----
    void ClickShop(engine::Ref* sender);
    void ClickOption(engine::Ref* sender);
    void ClickGameCenter(engine::Ref* sender);
    void ClickDaily(engine::Ref* sender);
    void ClickQuit(engine::Ref* sender);
    void ClickVideo(engine::Ref* sender);

    void ShowAdmobStart();
    // banner: show (or hide) the home banner too.
    void ShowBgPopupSpr(bool banner);
    void HideBgPopupSpr(bool banner);
    void ShowHelp();
    void HideHelp();
    void ShowCloudLoadPopup();
    void HideCloudLoadPopup();
    // The confirmed cloud save: the loading image, then the progress goes to the cloud.
    void RequestCloudSave();
    // A cloud sign-in, read (save false) or save (true) has been asked for: without an answer
    // within the time cap the loading image goes, the settings popup is free again, message 5
    // (read) or 3 (save) shows, and the late answer is then ignored.
    void StartCloudWait(bool save);
    bool IsCloudWaiting() const { return m_eCloudWait == CLOUD_WAITING; }

    MapView* m_pMapView = nullptr;  // children, or null before the screen is built
    OptionPopup* m_pOptionPopup = nullptr;
    HelpView* m_pHelpView = nullptr;
    GamecenterPopup* m_pGamecenterPopup = nullptr;
    CloudPopup* m_pCloudPopup = nullptr;
    engine::Sprite* m_pBgPopupSpr = nullptr;
    ActionBtn* m_pVideoBtn = nullptr;
    engine::ui::Button* m_pGoldBtn = nullptr;

private:
    // Hands `step` to the main thread, where it runs only while this scene is the current one.
    void PostToMain(void (*step)(MapScene*));
    // Popup background away, map back, black backdrop off, banner stopped or hidden.
    void CoverOff();
    void ClearSettingsBusy();
    // An answer to a cloud request arrived: false when its wait had already given up.
    bool TakeCloudAnswer();
    void GiveUpCloudWait();

    enum eCLOUD_WAIT { CLOUD_IDLE, CLOUD_WAITING, CLOUD_GAVE_UP };
    eCLOUD_WAIT m_eCloudWait = CLOUD_IDLE;
    bool m_bCloudWaitSave = false;

    engine::Handle<MapScene> m_hSelf;  // made on the main thread at construction
};
