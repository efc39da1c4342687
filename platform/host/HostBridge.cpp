/*
 * Keeps one process-wide pointer to the installed bridge; while it is null, callers get a bridge
 * that does nothing, so they can call through the result unchecked.
 */
#include "host/HostBridge.h"

#include <atomic>

namespace host {
namespace {

class NullBridge : public HostBridge {
public:
    void callArg0(int) override {}
    void showLocalNotification(const std::string&, int, int) override {}
    void cancelLocalNotification(int) override {}
    void openUrl(const std::string&) override {}
    std::string deviceLocale() override { return "en"; }
    void logDebug(const std::string&, const std::string&) override {}
};

NullBridge g_nullBridge;
std::atomic<HostBridge*> g_pBridge{nullptr};

}  // namespace

HostBridge* bridge() {
    // Pairs with the release store in setBridge: a thread that sees the pointer also sees the
    // object's construction.
    HostBridge* b = g_pBridge.load(std::memory_order_acquire);
    return b ? b : &g_nullBridge;
}

void setBridge(HostBridge* b) { g_pBridge.store(b, std::memory_order_release); }

}  // namespace host
