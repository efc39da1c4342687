#pragma once
// StateManager: builds and owns the game services' service object and receives every sign-in
// result the SDK reports. The service object lives from Init to the end of the process (Destroy,
// at its end), so an SDK callback still on its way never finds it gone.
//
// Thread rules: Init, Destroy and gameServices() on the main thread; the auth-finished callback
// runs on an SDK thread; isSignedIn may be read anywhere.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "sdk/GameServices.h"

class StateManager {
public:
    using Callback = std::function<void(sdk::AuthOperation, int status)>;

    // Builds the service object (snapshots on, SDK log verbose) unless it exists.
    static void Init(const sdk::PlatformConfiguration& configuration);
    // The function that hears every sign-in result, on the SDK's thread.
    static void setCallback(Callback callback);
    // The service object, or null.
    static sdk::GameServices* GetGameServices() { return gameServices.get(); }
    // The service object goes; the process ends (and tests start afresh).
    static void Destroy();

    static std::unique_ptr<sdk::GameServices> gameServices;
    // The last sign-in result the SDK reported.
    static std::atomic<bool> isSignedIn;

private:
    static void OnAuthActionFinished(sdk::AuthOperation op, int status);

    static std::mutex s_callbackMutex;
    static Callback _callback;
};
