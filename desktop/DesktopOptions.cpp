#include "DesktopOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ParseNumber(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Bounded so frame counts and delays in microseconds fit their integers.
    if (end == text || *end != '\0' || !(v >= 0) || !(v <= 1e12)) return false;
    *out = v;
    return true;
}

std::string DefaultDataDir() {
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.tovanis";
}

}  // namespace

const char* DesktopUsage() {
    return "usage: tovanis [options]\n"
           "  --data DIR          folder of the save files (default $HOME/.tovanis)\n"
           "  --assets DIR        packaged assets (default: the build's asset folder)\n"
           "  --consent ANSWER    the host's consent region answer: inside, outside (default) or never\n"
           "  --consent-delay S   seconds before the host answers (default 0)\n"
           "  --locale LOCALE     the device locale (default en)\n"
           "  --frames N          give up after N frames, 0 for no limit (default 3600)\n"
           "  --size WxH          the frame in pixels (default 640x960)\n"
           "  --levels N          levels the player plays before it quits from the map (default 1)\n"
           "  --fast              frames back to back, each one frame interval long, not on the clock\n";
}

bool ParseDesktopOptions(int argc, char** argv, DesktopOptions* options, std::string* error) {
    options->dataDir = DefaultDataDir();
    options->assetDir = TOV_DESKTOP_ASSET_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            options->help = true;
            continue;
        }
        if (arg == "--fast") {
            options->fast = true;
            continue;
        }
        if (i + 1 >= argc) {
            *error = "missing value for " + arg;
            return false;
        }
        const char* value = argv[++i];
        double number = 0;
        if (arg == "--data") {
            options->dataDir = value;
        } else if (arg == "--assets") {
            options->assetDir = value;
        } else if (arg == "--consent") {
            options->consent = value;
            if (options->consent != "inside" && options->consent != "outside" &&
                options->consent != "never") {
                *error = "--consent takes inside, outside or never";
                return false;
            }
        } else if (arg == "--consent-delay" && ParseNumber(value, &number)) {
            options->consentDelay = number;
        } else if (arg == "--locale") {
            options->locale = value;
        } else if (arg == "--frames" && ParseNumber(value, &number)) {
            options->frameLimit = static_cast<long>(number);
        } else if (arg == "--levels" && ParseNumber(value, &number) && number <= 100000 &&
                   number == static_cast<int>(number)) {
            options->levels = static_cast<int>(number);
        } else if (arg == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0) {
                *error = "--size takes WIDTHxHEIGHT";
                return false;
            }
            options->width = w;
            options->height = h;
        } else {
            *error = "unknown option or bad value: " + arg + " " + value;
            return false;
        }
    }
    return true;
}
