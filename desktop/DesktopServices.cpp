#include "DesktopServices.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "sdk/CallLog.h"
#include "sdk/Registry.h"
#include "services/StateManager.h"

namespace {

const std::vector<std::string> kUnits = {"home", "home_ipad", "quit", "map", "clear", "start", "rewarded"};
constexpr double kAdSeconds = 2.0;
constexpr double kReloadSeconds = 1.0;
constexpr double kSignInSeconds = 1.0;
constexpr double kLatencySeconds = 0.3;

}  // namespace

DesktopServices::DesktopServices(const std::string& dataDir, bool verbose, bool gameClock) {
    if (gameClock) {
        // Microseconds of game time: at an interval of 1/60 s, 120 frames give about 2,000,000, so
        // a 2 s ad lasts about 120 frames however fast they run.
        auto frames = [] {
            const engine::Director* director = engine::Director::getInstance();
            return static_cast<int64_t>(director->getTotalFrames() * director->getAnimationInterval() * 1e6);
        };
        ads_.thread().setClock(frames);
        services_.thread().setClock(frames);
    }
    ads_.loadAtInit(kUnits);
    for (const std::string& unit : kUnits) ads_.keepAvailable(unit, true);
    ads_.onCacheAny(sdk::StandInAds::CacheResult::Receive, kReloadSeconds);
    ads_.onShowAny(sdk::StandInAds::ShowResult::Dismissed, kAdSeconds);
    ads_.onShow("rewarded", sdk::StandInAds::ShowResult::Rewarded, kAdSeconds);
    services_.signInResult(sdk::StandInGameServices::SignIn::Success, kSignInSeconds);
    services_.setLatency(kLatencySeconds);
    services_.useStoreFile(dataDir + "/cloud_snapshots.txt");
    if (verbose) {
        sdk::CallLog::setObserver([](const sdk::SdkCall& call) {
            // Availability is asked every frame some screens run; it is not a call worth a line.
            if (call.name == "isAvailable") return;
            std::printf("sdk: %s\n", call.describe().c_str());
            std::fflush(stdout);
        });
    }
    sdk::registry().setAnalytics(&analytics_);
    sdk::registry().setAds(&ads_);
    sdk::registry().setGameServices(&services_);
    ads_.thread().attach();
    services_.thread().attach();
}

DesktopServices::~DesktopServices() {
    ads_.thread().detach();
    ads_.thread().clear();
    services_.thread().detach();
    services_.thread().clear();
    StateManager::Destroy();
    sdk::CallLog::setObserver(nullptr);
    sdk::registry().setAnalytics(nullptr);
    sdk::registry().setAds(nullptr);
    sdk::registry().setGameServices(nullptr);
}
