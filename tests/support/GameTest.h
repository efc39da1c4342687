#pragma once
// The game test fixture: a clean engine (EngineTest, with its in-memory Env and stepped clocks)
// plus the host stand-in (FakeHost, attached: consent answers arrive in phase 0 on its "host"
// thread) and a recording audio backend; launching the real application object the way the host
// does (library entry, view, context attributes, launch) with a chosen frame size; and waiting for
// scenes and for the saves. TearDown lets every save land, then deletes the application.
#include <string>

#include "engine/core/Geometry.h"
#include "support/EngineTest.h"
#include "support/FakeHost.h"
#include "support/RecordingAudio.h"

class ZoScene;

namespace ptest {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host's start: library entry, a view of `frameSize` pixels, context attributes, launch.
    void Launch(const engine::Size& frameSize = engine::Size(640, 960));
    // Consent on record, launched, and on the title with its opening over.
    void LaunchToTitle();
    // Deletes the application (its release), after the saves have landed. Launch may follow.
    void Shutdown();

    // The current scene (ZoScene::s_pNowScene) and the running one, as ZoScene.
    ZoScene* current() const;
    ZoScene* running() const;
    // The running scene's type, 0 when it is no ZoScene.
    int runningType() const;
    // Ticks until a scene of `type` runs and its opening vignette has ended (the guard is clear).
    bool runUntilSceneReady(int type, int maxFrames = 3000);
    // Every queued save task, writer thread and completion finished (bounded).
    void settleSaves();

    // The stored consent values, as the next launch reads them.
    void storeConsent(bool agreed, int city);

    FakeHost host;
    RecordingAudio audio;

private:
    bool launched_ = false;
};

// The scene type's name, for messages.
std::string sceneTypeName(int type);

}  // namespace ptest
