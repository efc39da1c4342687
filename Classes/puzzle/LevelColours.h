#pragma once
// The colour weights of a level file, as both the game's level reader and the asset packer read
// them: which list a difficulty uses and how many colours it gives.
//
// Thread rules: none (pure functions).
#include "data/json98.h"

namespace puzzle {

// Entry k of a weight list weighs colour k + 1; entries past the sixth are not read.
constexpr int kColourWeightCount = 6;
// Fewest colours a stage plays with: with one or two, every refill makes new lines and the first
// turn never gives the player a move.
constexpr int kMinStageColours = 3;

// The probability key of a difficulty (0 hard, 1 normal, 2 easy; others clamped): "hard",
// "normal", "easy" from version 3, "hardProbability" and the like before.
const char* LevelProbabilityKey(int version, int difficulty);
// The weight list of a difficulty: doc["prob"][key] from version 3, doc[key] before.
const json98::Json& LevelColourWeights(const json98::Json& doc, int version, int difficulty);
// The colours a weight list gives: its positive entries among the first six.
int LevelColourCount(const json98::Json& weights);
// A stage plays with no weights at all (every colour alike) or with at least three colours.
inline bool IsPlayableColourCount(int colours) { return colours == 0 || colours >= kMinStageColours; }

}  // namespace puzzle
