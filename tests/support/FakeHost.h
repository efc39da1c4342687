#pragma once
// The host stand-in for tests: host::StandInHost (every call recorded, pending notifications kept,
// consent answers scripted and delivered on its own "host" thread), whose scripted answers count as
// pending work for Stepper's idle check. Thread-safe like the stand-in.
//
// Install with host::setBridge(&fake) and, to have answers delivered in phase 0 of each tick,
// fake.attach() once the engine has been reset; uninstall before it goes.
#include "host/StandInHost.h"

namespace ptest {

using HostCall = host::HostCall;
using PendingNotification = host::PendingNotification;

class FakeHost : public host::StandInHost {
public:
    FakeHost();
    ~FakeHost() override;

private:
    int pendingSource_ = 0;
};

}  // namespace ptest
