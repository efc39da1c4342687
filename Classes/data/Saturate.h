#pragma once
// Counts that come from files or add up over a long time: sums stay in the int range instead of
// wrapping to a negative count that would then be saved.
#include <algorithm>
#include <climits>
#include <cstdint>

inline int AddSaturated(int a, int64_t b) {
    const int64_t lo = INT_MIN, hi = INT_MAX;
    // b beyond the int range is clamped first, so the sum itself cannot overflow.
    return static_cast<int>(std::clamp<int64_t>(a + std::clamp(b, lo, hi), lo, hi));
}

inline void IncrementSaturated(int& count) { count = AddSaturated(count, 1); }
