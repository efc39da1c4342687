#pragma once
// ZoScene: the base of every screen. It keeps the screen's type, the process-wide current scene
// and the scene-change guard, runs every scene change behind the vignette, routes the back key,
// hosts the popups every screen can open (gold shop, daily reward, message, quit), keeps the gold
// counter in step with counting actions, and offers a black backdrop, a blocking loading image,
// particles from the scene's cache, rewarded videos with their reward coins, the quit path, the
// application of a cloud save, and the label factory with its colour markup.
//
// Lifetime: a scene is made with `new` and one reference, which the current-scene pointer
// s_pNowScene holds; the next scene's constructor drops it. The director keeps its own reference
// to the running scene. Popups, backdrop, loading image and coin overlay are children (the scene
// owns them; the member pointers do not), made on first use and gone when the scene leaves the
// stage.
//
// The guard s_bChangeScene: set by an accepted change and by the quit; cleared when the next
// scene's opening vignette ends (VignetteSprite::EndStageShadow). While it is set every click
// handler, back-key step and popup step returns at once. Each accepted change and the quit take a
// new number (s_iChangeSerial); an opening's end clears the guard only while the change that built
// its scene is still the latest, so the end of one change never clears the guard of the next.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Value.h"
#include "frame/ScrollingNumberAction.h"

namespace engine {
class EventListenerKeyboard;
class ParticleSystemQuad;
class Sprite;
class SpriteFrame;
}  // namespace engine

class BezierCoin;
class DailyBtn;
class DailyPopup;
class MessagePopup;
class ParticleManager;
class QuitPopup;
class ShopPopup;

enum eSCENE_TYPE {
    SCENE_NONE = 0,
    SCENE_INTRO = 1,
    SCENE_GDPR = 2,
    SCENE_MAIN = 3,
    SCENE_MAP = 4,
    SCENE_GAME = 5,
};

class ZoScene : public engine::Scene, public ScrollingNumberDelegate {
public:
    static constexpr int kZBgBlack = 10;
    static constexpr int kZDailyPopup = 11;
    static constexpr int kZQuitPopup = 11;
    static constexpr int kZShopPopup = 12;
    static constexpr int kZVignette = 12;
    static constexpr int kZMessagePopup = 13;
    static constexpr int kZBezierCoin = 13;
    static constexpr int kZLoadingImg = 100;
    static constexpr int kTagGoldAction = 6;

    // Stores type and argument and becomes the current scene, dropping the reference the
    // current-scene pointer held on the scene before.
    ZoScene(int type, int argument);

    // ---- Engine hooks; derived scenes call these first ----
    // Adds the keyboard listener (back key).
    void onEnter() override;
    // Time scale back to 1, a new particle cache, the gold counters from the data manager.
    void onEnterTransitionDidFinish() override;
    // Removes and cleans up every child, deletes the particle cache, drops the kept sprite frames.
    void onExit() override;

    // ---- Virtual operations, in slot order ----
    // The back key (code 6) calls keyBackClicked; other keys nothing.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);
    virtual void onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event* event);
    // 1 only when nothing was open, so a derived scene may act; 0 when a popup took the key or the
    // key is refused (no current scene, a change runs, another scene is current or running, the
    // reward coins fly).
    virtual int keyBackClicked();
    virtual void SetShowPopupType(int popupType, bool show);
    void updateScrollingNumber(int value) override;
    virtual void UpdateShowGold(int value);
    // popupType: the play-screen popup under the shop (0 none, 1 game over, 2 purchase, 3 fail).
    virtual void ShowShopPopup(int popupType);
    virtual void HideShopPopup();
    virtual void ShowDailyPopup();
    virtual void HideDailyPopup();
    virtual void ReadyHomeBanner();
    virtual void ReadyVideo();
    // Reward kinds: 1 map video button, 2 gold popup, 3 result popup, 4 daily reward.
    virtual void ShowRewardVideo(int amount, int kind);
    // The world point the reward coins fly to.
    virtual engine::Vec2 GetBgGoldPos();
    virtual void HideMessagePopup(int kind);
    virtual void GoogleSign(bool signedIn);
    virtual void UpdateLastSaveTime(int64_t seconds);
    virtual void SaveCloud();
    virtual void SaveCloudFail();
    virtual void LoadCloud();
    virtual void LoadCloudFail(bool showMessage);
    virtual void ClickPause(engine::Ref* sender);
    virtual void ShowQuitPopup();
    // 1: keep playing (the popup closes); 0: quit once every save is on disk.
    virtual void HideQuitPopup(int keepPlaying);

    // ---- Scene changes ----
    // The game's scene change: refused while one runs and for types outside 2 to 5; otherwise the
    // guard is set, this scene closes behind a vignette and ChangeScene follows.
    void ChangeShadowScene(int type, int argument);
    // Builds the scene of type 2 to 5 (it becomes the current scene) and hands it to the director.
    void ChangeScene(int type, int argument);
    // Reloads the current scene (a new language).
    void ChangeLanguage();
    // The opening vignette of a scene that was changed to (at z 12); its end clears the guard of
    // the change that built this scene (at once when there is no overlay), and leaves alone the
    // guard of a later change.
    void StartOpeningVignette();

    // ---- Gold counter ----
    // Counts the shown gold up by `amount` over 0.3 s (the caller has changed the data manager's
    // gold), then runs `callback`. A count still running stops; its callback runs at once.
    void StartGoldActionScene(int amount, int soundId, std::function<void()> callback);

    // ---- Particles and frames ----
    // A started particle system for the property list (never null), not yet added to a node; its
    // textures are looked for in the list's own folder.
    engine::ParticleSystemQuad* StartParticle(const std::string& path);
    const engine::ValueMap& GetPlistData(const std::string& path);
    // Keeps every sprite frame loaded so far alive while this scene lives.
    void GetLoadSpriteFramesAddRefCount();

    // ---- Backdrop and loading image ----
    void ShowBgBlack(bool show, bool fade);
    // The spinning loading image; all input off.
    void ShowLoadingImg();
    // After 0.5 s the loading image goes and input comes back on, even if this scene is gone by then.
    void HideLoadingImg();

    // ---- Popups and rewards ----
    void ShowMessagePopup(int kind, int a, int b);
    void OnRewardVideo();
    void ShowBezierCoin();
    void StartBezierCoin();
    void HideBezierCoin();
    void ApplyLoadCloud();
    void CreateSafeAreaSprite();

    // ---- Labels (ZoSceneLabel.cpp) ----
    // A label in the game font of the current language, autoreleased, without a parent.
    static engine::Label* sCreateLabel(const std::string& text, float size,
                                       const engine::Size& dimensions = engine::Size::ZERO,
                                       engine::TextHAlignment hAlign = engine::TextHAlignment::LEFT,
                                       engine::TextVAlignment vAlign = engine::TextVAlignment::TOP);
    // A label in the number font: zero dimensions, left and top alignment.
    static engine::Label* sCreateLevelLabel(const std::string& text, float size);
    // Sets the label's text to `text` without its tags (marker, one digit, one closing character)
    // and tints the letters of each run with s_LetterColor (digits 6 to 9: colour 0).
    static void sSetLetterColor(const std::string& text, const std::string& marker, engine::Label* label);
    static const engine::Color3B s_LetterColor[6];

    int GetSceneType() const { return m_iSceneType; }

    // ---- State ----
    int m_iSceneType;
    int m_iSceneParam;
    int m_iChangeSerial;                        // s_iChangeSerial when this scene was built
    ParticleManager* m_pParticleMgr = nullptr;  // owned
    ShopPopup* m_pShopPopup = nullptr;
    DailyPopup* m_pDailyPopup = nullptr;
    DailyBtn* m_pDailyBtn = nullptr;
    MessagePopup* m_pMessagePopup = nullptr;
    BezierCoin* m_pBezierCoin = nullptr;
    QuitPopup* m_pQuitPopup = nullptr;
    std::map<std::string, engine::SpriteFrame*> m_mapSpriteFrames;  // one reference each
    bool m_bShowBgBlack = false;
    engine::Sprite* m_pBgBlack = nullptr;
    engine::Sprite* m_pLoadingImg = nullptr;
    int m_iRewardGold = 0;
    int m_iRewardType = 0;
    engine::Label* m_pGoldLabel = nullptr;
    int m_iGold = 0;
    int m_iShowGold = 0;

    static ZoScene* s_pNowScene;
    static bool s_bChangeScene;
    // Counts the accepted changes and quits.
    static int s_iChangeSerial;
    static bool s_bShowAdmobMap;

protected:
    ~ZoScene() override;

private:
    void ReleaseKeptFrames();
    // One frame of the quit's wait for the saves.
    static void sPollQuit(int64_t startMicros);

    engine::EventListenerKeyboard* m_pKeyListener = nullptr;  // registered while on stage
    std::function<void()> m_fnGoldEnd;                        // the end step of the running gold count
    bool m_bRewardClosed = false;  // the video closed before its reward overlay existed
};
