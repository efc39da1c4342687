#pragma once
// The colour weights of a level file, as both the game's level reader and the asset packer read
// them: which list a difficulty uses and how many colours it gives. Header only, so the packer
// needs nothing of the game but its JSON library.
//
// Thread rules: none (pure functions).
#include <algorithm>
#include <cstddef>

#include "data/json98.h"

namespace puzzle {

// Entry k of a weight list weighs colour k + 1; entries past the sixth are not read.
constexpr int kColourWeightCount = 6;
// Fewest colours a stage plays with: with one or two, every refill makes new lines and the first
// turn never gives the player a move.
constexpr int kMinStageColours = 3;

// The probability key of a difficulty (0 hard, 1 normal, 2 easy; others clamped): "hard",
// "normal", "easy" from version 3, "hardProbability" and the like before.
inline const char* LevelProbabilityKey(int version, int difficulty) {
    static const char* const kOld[3] = {"hardProbability", "normalProbability", "easyProbability"};
    static const char* const kNew[3] = {"hard", "normal", "easy"};
    const int d = std::min(std::max(difficulty, 0), 2);
    return version >= 3 ? kNew[d] : kOld[d];
}

// The weight list of a difficulty: doc["prob"][key] from version 3, doc[key] before.
inline const json98::Json& LevelColourWeights(const json98::Json& doc, int version, int difficulty) {
    const char* key = LevelProbabilityKey(version, difficulty);
    return version >= 3 ? doc["prob"][key] : doc[key];
}

// The colours a weight list gives: its positive entries among the first six.
inline int LevelColourCount(const json98::Json& weights) {
    const size_t n = std::min(weights.array_items().size(), static_cast<size_t>(kColourWeightCount));
    int colours = 0;
    for (size_t k = 0; k < n; ++k) {
        if (weights[k].int_value() > 0) ++colours;
    }
    return colours;
}

// A stage plays with no weights at all (every colour alike) or with at least three colours.
inline bool IsPlayableColourCount(int colours) { return colours == 0 || colours >= kMinStageColours; }

}  // namespace puzzle
