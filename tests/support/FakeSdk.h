#pragma once
// The SDK stand-ins for tests (sdk::StandInAnalytics, StandInAds, StandInGameServices), with the
// ads' and services' scripted callbacks counted as pending work for Stepper's idle check.
//
// FakeSdk installs all three in the SDK registry and attaches their threads (callbacks then come
// in phase 0 of each tick, on threads "ads" and "services"); uninstall detaches them, drops what
// is still on its way, lets the game-services object go and brings the null SDKs back. Install
// once the engine has been reset; uninstall after the application is gone.
#include "sdk/StandInAds.h"
#include "sdk/StandInAnalytics.h"
#include "sdk/StandInGameServices.h"

namespace ptest {

using FakeAnalytics = sdk::StandInAnalytics;

class FakeAds : public sdk::StandInAds {
public:
    FakeAds();
    ~FakeAds() override;

private:
    int pendingSource_ = 0;
};

class FakeGameServices : public sdk::StandInGameServices {
public:
    FakeGameServices();
    ~FakeGameServices() override;

private:
    int pendingSource_ = 0;
};

class FakeSdk {
public:
    ~FakeSdk() { uninstall(); }
    void install();
    void uninstall();

    FakeAnalytics analytics;
    FakeAds ads;
    FakeGameServices services;

private:
    bool installed_ = false;
};

}  // namespace ptest
