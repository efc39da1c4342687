#pragma once
// Watching what a power hits. The board is all rock of strength 9 around the special pieces, so
// every hit shows as one step down in a rock's strength; the trace steps frames at 1/60 s and
// notes, per cell, the time of each hit since it started.
//
// Expected footprints are pictures: nine lines, the top row first, one token per cell: "." not
// hit, "@" not checked (the specials' own cells), else the hit times in hundredths of a second,
// comma-separated ("10" or "70,210").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameStage.h"
#include "support/BoardFixtureStage.h"

namespace powertest {

// Rock everywhere but the listed cells, which hold the given tokens.
struct Placed {
    int x, y;
    std::string token;
};

inline std::string RockBoard(const std::vector<Placed>& placed, const std::string& rock = "R9") {
    std::string text;
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            std::string token = rock;
            for (const Placed& p : placed) {
                if (p.x == x && p.y == y) token = p.token;
            }
            text += token + " ";
        }
        text += "\n";
    }
    return text;
}

struct HitTrace {
    std::vector<float> times[9][9];
    int strength[9][9] = {};

    void Start(GameStage* stage) {
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                times[x][y].clear();
                Board* cell = stage->GetBoard(x, y);
                strength[x][y] = cell->panel ? cell->panel->strength : 0;
            }
        }
    }

    void Note(GameStage* stage, float t) {
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                Board* cell = stage->GetBoard(x, y);
                int now = cell->panel ? cell->panel->strength : 0;
                for (; strength[x][y] > now; --strength[x][y]) times[x][y].push_back(t);
            }
        }
    }

    // The differences from a picture; empty when the trace matches.
    std::string Compare(const std::string& picture, float tolerance) const {
        std::istringstream in(picture);
        std::string token;
        std::ostringstream out;
        std::vector<std::string> tokens;
        while (in >> token) tokens.push_back(token);
        if (tokens.size() != 81) return "the picture needs 81 tokens";
        for (int i = 0; i < 81; ++i) {
            int x = i % 9;
            int y = 8 - i / 9;
            const std::string& want = tokens[static_cast<size_t>(i)];
            if (want == "@") continue;
            std::vector<float> expected;
            if (want != ".") {
                std::istringstream parts(want);
                std::string part;
                while (std::getline(parts, part, ',')) expected.push_back(std::atoi(part.c_str()) / 100.0f);
            }
            const std::vector<float>& got = times[x][y];
            bool same = got.size() == expected.size();
            for (size_t k = 0; same && k < got.size(); ++k)
                same = std::fabs(got[k] - expected[k]) <= tolerance;
            if (!same) {
                out << "(" << x << ", " << y << "): expected " << want << ", got ";
                if (got.empty()) out << ".";
                for (size_t k = 0; k < got.size(); ++k) out << (k ? "," : "") << std::lround(got[k] * 100.0f);
                out << "\n";
            }
        }
        return out.str();
    }
};

}  // namespace powertest
