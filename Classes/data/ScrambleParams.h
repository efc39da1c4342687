#pragma once
// The byte scrambler of the game's private files and its two parameter sets, shared by the game and
// the asset packer (tools/pack) so both always agree.
//
// This only keeps the files from being readable in place; it is obfuscation, not protection: the
// parameters ship inside the program.
//
// A stream with feedback: no header, no length, no checksum; the output has the input's length.
// In both directions the 16-bit state advances on the scrambled byte, so the two are exact inverses
// and a damaged byte changes itself and the bytes after it.
#include <cstddef>
#include <cstdint>

namespace scramble {

struct ScrambleParams {
    uint16_t seed;
    uint16_t multiplier;
    uint16_t addend;
};

// Every data table under "data/".
inline constexpr ScrambleParams kTableSet{0x62e7, 0x369f, 0x7513};
// The save files ("/data.jenc", "/time.jenc", "/setting.jenc") and the level files.
inline constexpr ScrambleParams kSaveSet{0xb6a3, 0x1c5d, 0x228b};

inline uint16_t NextState(const ScrambleParams& p, uint16_t state, uint8_t scrambled) {
    return static_cast<uint16_t>((static_cast<uint32_t>(state) + scrambled) * p.multiplier + p.addend);
}

// `out` may be `in`. Each call starts from the seed.
inline void Scramble(const ScrambleParams& p, const uint8_t* in, uint8_t* out, size_t n) {
    uint16_t state = p.seed;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t s = static_cast<uint8_t>(in[i] ^ (state >> 8));
        out[i] = s;
        state = NextState(p, state, s);
    }
}

inline void Unscramble(const ScrambleParams& p, const uint8_t* in, uint8_t* out, size_t n) {
    uint16_t state = p.seed;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t s = in[i];
        out[i] = static_cast<uint8_t>(s ^ (state >> 8));
        state = NextState(p, state, s);
    }
}

}  // namespace scramble
