#pragma once
// The desktop host's command line.
#include <string>
#include <vector>

struct DesktopOptions {
    std::string dataDir;              // the writable folder of the saves; default "$HOME/.tovanis"
    std::string assetDir;             // the packaged assets; default the build's asset folder
    std::string consent = "outside";  // the host's consent answer: inside, outside or never
    double consentDelay = 0.0;        // seconds before the host answers
    std::string locale = "en";
    long frameLimit = 3600;  // frames before the host gives up (0: no limit)
    int width = 640;         // the frame in pixels
    int height = 960;
    int levels = 1;     // levels the scripted player plays before it quits from the map
    int videos = 0;     // rewarded videos it then watches on the map
    bool fast = false;  // frames back to back at a fixed step, not on the real clock
    bool frameLimitGiven = false;
    bool window = false;           // a desktop window with mouse, keys, the real clock and sound
    std::string shotsDir;          // headless screenshots go here ("" for none)
    std::vector<long> shotFrames;  // extra frames to shoot, besides every scene change
    bool help = false;
    bool verbose = false;  // name missing or damaged packaged files as found; print service calls
    bool daily = false;    // the player opens the daily gift on the map first
};

// False with `error` set for an unknown or malformed option.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions* options, std::string* error);
const char* DesktopUsage();
