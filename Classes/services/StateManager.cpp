/*
 * Builds the single service object and carries sign-in results from the SDK's thread to one
 * replaceable callback. Init hooks OnAuthActionFinished into the builder; each result sets the
 * signed-in flag first, so the callback already sees the new value. The mutex guards the callback
 * alone.
 */
#include "services/StateManager.h"

#include "sdk/Registry.h"

std::unique_ptr<sdk::GameServices> StateManager::gameServices;
std::atomic<bool> StateManager::isSignedIn{false};
std::mutex StateManager::s_callbackMutex;
StateManager::Callback StateManager::_callback;

void StateManager::Init(const sdk::PlatformConfiguration& configuration) {
    if (gameServices) return;
    sdk::GameServicesBuilder builder;
    builder.setOnAuthActionFinished(&StateManager::OnAuthActionFinished)
        .enableSnapshots()
        .setDefaultLogLevel(sdk::LogLevel::VERBOSE);
    gameServices = sdk::registry().gameServices()->create(builder, configuration);
}

void StateManager::setCallback(Callback callback) {
    std::lock_guard<std::mutex> lock(s_callbackMutex);
    _callback = std::move(callback);
}

void StateManager::Destroy() {
    gameServices.reset();
    isSignedIn = false;
    setCallback(nullptr);
}

void StateManager::OnAuthActionFinished(sdk::AuthOperation op, int status) {
    isSignedIn = status == sdk::VALID;
    Callback callback;
    {
        // Copied under the lock but called outside it, so a callback may call setCallback without
        // deadlock.
        std::lock_guard<std::mutex> lock(s_callbackMutex);
        callback = _callback;
    }
    if (callback) callback(op, status);
}
