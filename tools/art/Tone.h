#pragma once
// Sample sounds: generated tones written as Ogg Vorbis (mono, 22,050 Hz). Effects are a few short
// notes; names starting with "bgm" are looping tunes of several seconds. A source section can set
// the notes, their length, the wave and the volume.
#include <string>

#include "ArtSource.h"

namespace art {

struct Tune {
    std::string notes;  // note names such as "C5 E5 G5", "-" for a rest
    double noteSeconds = 0.08;
    std::string wave = "square";  // sine, square, triangle, saw, noise
    double volume = 0.5;
    bool music = false;  // a bass line under the notes, no fade between notes
};

Tune DefaultTune(const std::string& path);
// False with `error` for an unknown key or a bad value.
bool ApplySection(const Section& section, Tune* tune, std::string* error);
bool WriteTune(const Tune& tune, const std::string& outFile, std::string* error);

}  // namespace art
