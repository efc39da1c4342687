/*
 * Hands a misuse report to the installed sink or, while the sink is empty, to the error stream and
 * then to an assert; the main-thread check reports through the same path.
 */
#include "engine/core/Diagnostics.h"

#include <cassert>

#include "engine/core/MainQueue.h"
#include "engine/os/Env.h"

namespace engine {
namespace {
MisuseSink g_fnMisuseSink;
}

void setMisuseSink(MisuseSink sink) { g_fnMisuseSink = std::move(sink); }

void reportMisuse(const std::string& what) {
    if (g_fnMisuseSink) {
        g_fnMisuseSink(what);
        return;
    }
    env()->writeError("[engine] misuse: " + what);
    assert(!"engine misuse (see the line above)");
}

namespace detail {
void checkMainThread(const char* what) {
    if (!isMainThread()) reportMisuse(std::string(what) + " off the main thread");
}
}  // namespace detail

}  // namespace engine
