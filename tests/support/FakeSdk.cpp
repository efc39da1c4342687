#include "support/FakeSdk.h"

#include "sdk/Registry.h"
#include "services/StateManager.h"
#include "support/Stepper.h"

namespace ptest {

FakeAds::FakeAds() {
    pendingSource_ = addPendingSource("ad events", [this] { return thread().pending(); });
}

FakeAds::~FakeAds() { removePendingSource(pendingSource_); }

FakeGameServices::FakeGameServices() {
    pendingSource_ = addPendingSource("game-services callbacks", [this] { return thread().pending(); });
}

FakeGameServices::~FakeGameServices() { removePendingSource(pendingSource_); }

void FakeSdk::install() {
    sdk::registry().setAnalytics(&analytics);
    sdk::registry().setAds(&ads);
    sdk::registry().setGameServices(&services);
    ads.thread().attach();
    services.thread().attach();
    installed_ = true;
}

void FakeSdk::uninstall() {
    // The destructor calls this too, so a repeated call, or one without install, leaves the
    // registry alone.
    if (!installed_) return;
    installed_ = false;
    ads.thread().detach();
    ads.thread().clear();
    services.thread().detach();
    services.thread().clear();
    StateManager::Destroy();
    sdk::registry().setAnalytics(nullptr);
    sdk::registry().setAds(nullptr);
    sdk::registry().setGameServices(nullptr);
}

}  // namespace ptest
