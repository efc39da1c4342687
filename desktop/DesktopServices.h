#pragma once
// The desktop host's SDKs: the stand-ins set up like a well-connected phone, so that every service
// path can be tried by hand. Every ad unit loads at start-up and reloads after each show, a failed
// load comes back a second later, interstitials close after 2 s and a rewarded video pays and
// closes after 2 s; sign-in succeeds a second after it is asked for; the cloud snapshots are kept
// in a file in the data folder. With `verbose` each service call is printed as one line. With
// `gameClock` the delays count in frames run (for frames run back to back), else on the clock.
//
// Make it before the application starts and let it go after the application is gone.
#include <string>

#include "sdk/StandInAds.h"
#include "sdk/StandInAnalytics.h"
#include "sdk/StandInGameServices.h"

class DesktopServices {
public:
    DesktopServices(const std::string& dataDir, bool verbose, bool gameClock);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    sdk::StandInAnalytics analytics_;
    sdk::StandInAds ads_;
    sdk::StandInGameServices services_;
};
