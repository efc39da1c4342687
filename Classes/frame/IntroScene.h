#pragma once
// IntroScene (scene type 1): the splash that runs first. It shows the maker's logo, preloads the
// music and (on a worker) the sound effects, and after 1.5 s goes to the title when consent was
// given before; otherwise it waits, behind the loading image with input off, for the consent
// region status, and then goes to the title (status 4: no consent needed; the services start) or
// to the consent scene (any other status).
//
// The status is acted on once, and only while the intro is the current scene; later answers are
// only stored by the data manager. Without an answer within timecaps::kConsentAnswerSeconds the
// consent scene follows, with nothing stored. The back key does nothing here.
//
// Main thread only.
#include "frame/ZoScene.h"

class IntroScene : public ZoScene {
public:
    static constexpr float kSplashSeconds = 1.5f;

    IntroScene(int type, int argument);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    int keyBackClicked() override;

    // The status is known: at start-up when one was stored, and when the host answers.
    static void sResultCitizen();
    // The intro starts waiting for the status.
    void WaittResultCitiizen();
    // The decision after the splash time.
    void GoChangeScene();

    // Back to a fresh process's values (a relaunch in the same process).
    static void sResetStatics();

    static bool s_bResultCitizen;  // the status is known
    static bool s_bWait;           // the intro has reached its wait for the status

private:
    // Leaves the intro for the status in DataMgr::citizen; once.
    void ActOnStatus();
    void OnAnswerTimeout();

    static bool s_bActed;  // the intro has left (or is leaving) for the title or the consent scene
};
