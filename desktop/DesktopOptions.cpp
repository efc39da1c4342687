/*
 * Turns the command line into a DesktopOptions and refuses anything malformed with a one-line
 * message. ParseDesktopOptions sets the two default folders, then walks the arguments once,
 * handling bare flags first and options with a value after them. Numbers go through small strict
 * parsers that write their result only on success. Rules that involve several options, and the
 * check of the asset folder, come after the walk, so the order of the arguments does not matter to
 * them.
 */
#include "DesktopOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Reads a non-negative decimal with strtod, so "0.5" and "1e3" both pass. Text with nothing to
// convert, or with something left over such as "5s", is refused. The range tests are written in
// the negative so that NaN, for which every comparison is false, fails too.
bool ParseNumber(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Bounded so frame counts and delays in microseconds fit their integers.
    if (end == text || *end != '\0' || !(v >= 0) || !(v <= 1e12)) return false;
    *out = v;
    return true;
}

// A whole number in [lo, hi], digits only: "0.5", "1e3" and "4294967297" for an int are refused.
bool ParseWhole(const char* text, long lo, long hi, long* out) {
    // Without this test an empty string would pass the loop untouched and count as 0.
    if (!*text) return false;
    long v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        // Tests for overflow before multiplying, so v never exceeds hi. With hi = 16384 and the
        // text "16385", v is 1638 at the last digit and (16384 - 5) / 10 is 1637, so it is
        // refused; for "16384" the limit is 1638 and it passes.
        if (v > (hi - (*c - '0')) / 10) return false;
        v = v * 10 + (*c - '0');
    }
    // The lower bound can be judged only at the end, since v grows digit by digit.
    if (v < lo) return false;
    *out = v;
    return true;
}

// "WxH", both whole numbers in 1 to kMaxSide.
bool ParseSize(const std::string& text, int* w, int* h) {
    constexpr long kMaxSide = 16384;
    // Splits at the first x. In "640x960x2" the second part is "960x2", which fails as a number,
    // and a missing side fails as an empty one.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // Both sides are read into locals first, so the caller's width and height change together or
    // not at all.
    long width = 0, height = 0;
    if (!ParseWhole(text.substr(0, x).c_str(), 1, kMaxSide, &width) ||
        !ParseWhole(text.substr(x + 1).c_str(), 1, kMaxSide, &height))
        return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

bool IsFolder(const std::string& path) {
    // The overload with an error code does not throw; a path that is missing or cannot be examined
    // gives false.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// With HOME unset or empty the folder falls back to "./.tovanis", relative to the working
// directory.
std::string DefaultDataDir() {
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.tovanis";
}

}  // namespace

// The defaults are written out in this text, so a change to an initialiser in DesktopOptions needs
// a change here as well.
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
           "  --videos N          rewarded videos the player watches on the map before it quits (default 0)\n"
           "  --fast              frames back to back, each one frame interval long, not on the clock\n"
           "  --verbose           name missing or damaged packaged files as they are found, and print each\n"
           "                      service call (analytics, ads, game services)\n"
           "  --window            play in a window: mouse as a finger, Escape or Backspace as back,\n"
           "                      sound on; no frame limit unless --frames is given\n"
           "  --shots DIR         headless, fixed 1/60 s frames: a PNG of the frame whenever a new\n"
           "                      screen has come in, and at each frame of --shot-at, into DIR\n"
           "  --shot-at N,M,...   frame numbers to shoot as well\n"
           "  --daily             on the map, first open the daily gift and pick a box\n";
}

// Expects a freshly made options object, since fields not named on the command line keep their
// values and shot frames are appended. After a false return, the options read before the error
// remain set.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions* options, std::string* error) {
    options->dataDir = DefaultDataDir();
    options->assetDir = TOV_DESKTOP_ASSET_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after the help flag, so a later malformed option still makes the
            // call fail.
            options->help = true;
            continue;
        }
        if (arg == "--fast") {
            options->fast = true;
            continue;
        }
        if (arg == "--verbose") {
            options->verbose = true;
            continue;
        }
        if (arg == "--window") {
            options->window = true;
            continue;
        }
        if (arg == "--daily") {
            options->daily = true;
            continue;
        }
        if (i + 1 >= argc) {
            *error = "missing value for " + arg;
            return false;
        }
        // Takes the next argument whatever it looks like: in "--data --fast" the folder is named
        // "--fast" and the flag is not set.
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
        } else if (arg == "--consent-delay") {
            if (!ParseNumber(value, &number)) {
                *error = "--consent-delay takes seconds, not " + std::string(value);
                return false;
            }
            options->consentDelay = number;
        } else if (arg == "--locale") {
            options->locale = value;
        } else if (arg == "--frames") {
            // Bounded so that a frame counter always holds it.
            if (!ParseWhole(value, 0, 1000000000000L, &options->frameLimit)) {
                *error = "--frames takes a whole number of frames, not " + std::string(value);
                return false;
            }
            // Kept apart from the number, because a typed 3600 could not otherwise be told from
            // the default.
            options->frameLimitGiven = true;
        } else if (arg == "--shots" && *value) {
            options->shotsDir = value;
        } else if (arg == "--shot-at") {
            const std::string list = value;
            // For "10,25" the pieces are found at 0 and 3, then at becomes 6 and the loop ends.
            // The test is <= so that a trailing comma leaves one empty piece, which ParseWhole
            // refuses, as it does an empty list.
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                long frame = 0;
                if (!ParseWhole(list.substr(at, comma - at).c_str(), 0, 1000000000000L, &frame)) {
                    *error = "--shot-at takes frame numbers separated by commas, not " + list;
                    return false;
                }
                options->shotFrames.push_back(frame);
                at = comma + 1;
            }
        } else if (arg == "--levels") {
            long levels = 0;
            if (!ParseWhole(value, 0, 100000, &levels)) {
                *error = "--levels takes a whole number of levels, not " + std::string(value);
                return false;
            }
            // The upper bound of 100000 makes the narrowing to int lossless.
            options->levels = static_cast<int>(levels);
        } else if (arg == "--videos") {
            long videos = 0;
            if (!ParseWhole(value, 0, 1000, &videos)) {
                *error = "--videos takes a whole number of videos, not " + std::string(value);
                return false;
            }
            options->videos = static_cast<int>(videos);
        } else if (arg == "--size") {
            if (!ParseSize(value, &options->width, &options->height)) {
                *error =
                    "--size takes WIDTHxHEIGHT, whole numbers from 1 to 16384, not " + std::string(value);
                return false;
            }
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (options->window && !options->shotsDir.empty()) {
        *error = "--window and --shots do not go together";
        return false;
    }
    if (!options->shotFrames.empty() && options->shotsDir.empty()) {
        *error = "--shot-at needs --shots";
        return false;
    }
    // Skipped for help, so that the usage can be shown on a machine without the assets.
    if (!options->help && !IsFolder(options->assetDir)) {
        *error = "no asset folder " + options->assetDir;
        return false;
    }
    return true;
}
