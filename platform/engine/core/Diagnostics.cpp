#include "engine/core/Diagnostics.h"

#include <cassert>
#include <cstdio>

namespace engine {
namespace {
MisuseSink g_sink;
}

void setMisuseSink(MisuseSink sink) { g_sink = std::move(sink); }

void reportMisuse(const std::string& what) {
    if (g_sink) {
        g_sink(what);
        return;
    }
    std::fprintf(stderr, "[engine] misuse: %s\n", what.c_str());
    assert(!"engine misuse (see the line above)");
}

}  // namespace engine
