// The native entries the host calls: the library entry and the host commands.
#include "host/NativeEntries.h"

#include "data/DataMgr.h"
#include "engine/core/MainQueue.h"
#include "frame/GameApplication.h"
#include "host/HostBridge.h"

namespace {
constexpr int kCommandConsentStatus = 3;
}

void nativeInit() {
    host::bridge()->logDebug("main", "nativeInit");
    host::NativeEntries entries;
    entries.argInt1 = &nativeArgInt1;
    entries.argChar1 = &nativeArgChar1;
    entries.argChar2 = &nativeArgChar2;
    host::setNativeEntries(entries);
    GameApplication::sLibraryInit();
}

void nativeArgInt1(int command, int value) {
    // The host's thread: touch nothing of the game here, only hand the command to the main thread.
    if (command != kCommandConsentStatus || !GameApplication::sIsDataReady()) return;
    engine::runOnMainThread([value] {
        // The data manager of this moment, if any: the one of the request may be gone.
        if (g_pDataMgr) g_pDataMgr->SetCitizen(value);
    });
}

void nativeArgChar1(int, const char*) {}

void nativeArgChar2(int, const char*, const char*) {}
