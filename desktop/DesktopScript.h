#pragma once
// The desktop host's player: what a person would do to get from the start to the quit. On the
// consent screen it taps agree, on the title it presses the back key and then the quit popup's
// quit button, each once the screen has stood still for a moment. Input goes through the engine's
// event dispatcher, as touches and keys do on the phone.
#include <string>

class ZoScene;

class DesktopScript {
public:
    // After each frame, with its dt.
    void Step(double dt);

private:
    void Tap(const char* nodeName, ZoScene* scene);

    const ZoScene* m_pScene = nullptr;
    double m_fStill = 0.0;  // seconds the current screen has stood still
    bool m_bBackSent = false;
    bool m_bTapped = false;
};

// "intro", "consent", "title", "map", "play" or "scene <type>".
std::string SceneName(int type);
