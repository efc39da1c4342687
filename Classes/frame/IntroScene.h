#pragma once
// The intro scene's consent hook. The data manager reports here when the consent region status is
// known: at start-up when one was stored, and when the host answers.
//
// Main thread only.

class IntroScene {
public:
    // The status is known. The intro acts on it once it has reached its wait.
    static void sResultCitizen();

    static bool s_bResultCitizen;  // the status is known
    static bool s_bWait;           // the intro waits for the status
};
