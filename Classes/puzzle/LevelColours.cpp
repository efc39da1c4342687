/*
 * Picks the weight list that a level's format version and difficulty select, then counts the
 * colours that list gives.
 */
#include "puzzle/LevelColours.h"

#include <algorithm>

namespace puzzle {

const char* LevelProbabilityKey(int version, int difficulty) {
    static const char* const kOld[3] = {"hardProbability", "normalProbability", "easyProbability"};
    static const char* const kNew[3] = {"hard", "normal", "easy"};
    const int d = std::min(std::max(difficulty, 0), 2);
    return version >= 3 ? kNew[d] : kOld[d];
}

const json98::Json& LevelColourWeights(const json98::Json& doc, int version, int difficulty) {
    const char* key = LevelProbabilityKey(version, difficulty);
    return version >= 3 ? doc["prob"][key] : doc[key];
}

int LevelColourCount(const json98::Json& weights) {
    const size_t n = std::min(weights.array_items().size(), static_cast<size_t>(kColourWeightCount));
    int colours = 0;
    // Weights 5, 0, 3, 2, 0, 0, 9 give 3 colours: zeros are skipped and the seventh entry is past
    // the limit.
    for (size_t k = 0; k < n; ++k) {
        if (weights[k].int_value() > 0) ++colours;
    }
    return colours;
}

}  // namespace puzzle
