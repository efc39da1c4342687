#pragma once
// Misuse reports: programmer errors the engine detects at run time (adding a child that already has
// a parent, a negative repeat count, changing the tree during the render pass...). The engine
// refuses the call and reports it here.
//
// With no sink installed, debug builds assert and release builds write one line to the error
// stream. Tests install a sink to capture reports. Main thread only.
#include <functional>
#include <string>

namespace engine {

using MisuseSink = std::function<void(const std::string& what)>;

// An empty sink restores the default.
void setMisuseSink(MisuseSink sink);
void reportMisuse(const std::string& what);

namespace detail {
void checkMainThread(const char* what);
}

}  // namespace engine

// Builds with the checks on (TOV_CHECKS, the CMake option) report a misuse when the engine is
// called off its main thread.
#if TOV_CHECKS
#define ENGINE_ASSERT_MAIN_THREAD(what) ::engine::detail::checkMainThread(what)
#else
#define ENGINE_ASSERT_MAIN_THREAD(what) ((void)0)
#endif

namespace engine {}  // namespace engine
