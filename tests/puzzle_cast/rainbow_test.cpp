// The rainbow swapped with every piece kind, with every special and with another rainbow: the wait
// it hands the turn, the pieces it strikes or converts, the goal codes it counts; and the powers of
// the rainbow bomb and rainbow cross it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "puzzle/GamePiece.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/StageMission.h"
#include "puzzle_powers/HitTrace.h"

namespace {

using powertest::HitTrace;
using powertest::Placed;
using powertest::RockBoard;

constexpr float kFrame = 1.0f / 240.0f;
constexpr float kTolerance = 0.02f;

class RainbowTest : public ptest::StageTest {
protected:
    // The rainbow at (3, 4) dragged onto (4, 4), or the other way round.
    float Combine(bool rainbowDragged) {
        Board* moved = rainbowDragged ? At(3, 4) : At(4, 4);
        Board* target = rainbowDragged ? At(4, 4) : At(3, 4);
        Board* rainbowCell = At(3, 4);
        Board* partnerCell = At(4, 4);
        return rainbowCell->piece->def->PerformCombinationPower(moved, target, rainbowCell->piece,
                                                                partnerCell->piece);
    }
    void GoalsFor(std::initializer_list<int> codes) {
        for (int code : codes) stage->mission->AddMission(MISSION_SPECIAL, code + 1, 99);
    }
    int Counted(int code) {
        int goal = stage->mission->GetCollectIndex(MISSION_SPECIAL, code + 1);
        return goal < 0 ? -1 : stage->mission->current[goal];
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame); ++i) {
            step.tick(kFrame);
            trace.Note(stage, static_cast<float>(i + 1) * kFrame);
        }
    }
    HitTrace trace;
};

// Red Normal pieces at (0, 0), (8, 8), (6, 1); a red Vertical at (1, 7); a blue piece at (2, 2); a
// red Normal under a lock at (7, 6); rock elsewhere, so every hit shows.
std::string ColourBoard(const std::string& partner) {
    return RockBoard({{3, 4, "r"},
                      {4, 4, partner},
                      {0, 0, "1"},
                      {8, 8, "1"},
                      {6, 1, "1"},
                      {1, 7, "v1"},
                      {2, 2, "4"},
                      {7, 6, "L11"}});
}

const int kRed[][2] = {{0, 0}, {8, 8}, {6, 1}, {7, 6}};

struct PartnerCase {
    const char* partner;
    float wait;
    bool strikesRed;    // the partner's colour (red) is struck
    int convertedKind;  // the kind red Normal pieces become on arrival of the streak; -1 none
    std::map<int, int> codes;
};

TEST_F(RainbowTest, ARainbowWithEachKindOfPartner) {
    const PartnerCase cases[] = {
        {"1", 1.1f, true, -1, {{12, 1}}},
        {"t1", 1.1f, true, -1, {{12, 1}}},
        {"m1", 1.1f, true, -1, {{12, 1}}},
        {"q1", 1.1f, true, -1, {{12, 1}}},
        {"c1", 1.1f, true, -1, {{12, 1}}},
        {"w1", 1.1f, true, -1, {{12, 1}}},
        {"h1", 1.1f, false, PIECE_HORIZONTAL, {{12, 1}, {4, 1}}},
        {"v1", 1.1f, false, PIECE_HORIZONTAL, {{12, 1}, {4, 1}}},
        {"b1", 1.8f, false, PIECE_RAINBOW_BOMB, {{12, 1}, {8, 1}}},
        {"x1", 1.1f, false, PIECE_RAINBOW_CROSS, {{12, 1}, {11, 1}}},
        {"s", 0.1f, false, -1, {}},
        {"k", 0.1f, false, -1, {}},
        {"u1", 0.1f, false, -1, {}},
        {"g", 0.1f, false, -1, {}},
    };
    for (const PartnerCase& c : cases) {
        for (bool dragged : {true, false}) {
            SCOPED_TRACE(std::string(c.partner) + (dragged ? " (rainbow dragged)" : " (partner dragged)"));
            Load(ColourBoard(c.partner));
            GoalsFor({12, 4, 8, 11});
            trace.Start(stage);
            EXPECT_FLOAT_EQ(Combine(dragged), c.wait);
            const bool combines = c.wait > 0.5f;
            if (combines) {
                // The rainbow leaves at once and silently; the partner sits in the target.
                Board* rainbowAt = dragged ? At(3, 4) : At(4, 4);
                EXPECT_FALSE(rainbowAt->IsFilled());
            }
            Seconds(0.3f);
            for (const auto& red : kRed) {
                Board* cell = At(red[0], red[1]);
                bool locked = cell->GetPndType() == PANEL_LOCKED;
                if (c.convertedKind == PIECE_HORIZONTAL) {
                    int kind = cell->GetPDType();
                    EXPECT_TRUE(kind == PIECE_HORIZONTAL || kind == PIECE_VERTICAL)
                        << red[0] << "," << red[1];
                    EXPECT_EQ(cell->GetColorIndex(), COLOR_RED);
                } else if (c.convertedKind >= 0) {
                    // Protected pieces keep their kind.
                    EXPECT_EQ(cell->GetPDType(), locked ? PIECE_NORMAL : c.convertedKind);
                } else {
                    EXPECT_EQ(cell->GetPDType(), PIECE_NORMAL);
                }
            }
            Seconds(3.0f);
            for (const auto& red : kRed) {
                Board* cell = At(red[0], red[1]);
                const bool wasLocked = red[0] == 7 && red[1] == 6;
                if (!c.strikesRed && c.convertedKind < 0) {
                    EXPECT_EQ(cell->GetPDType(), PIECE_NORMAL) << red[0] << "," << red[1];
                } else if (wasLocked) {
                    // The lock takes the hit meant for its piece.
                    EXPECT_EQ(cell->GetPndType(), PANEL_BASIC);
                    EXPECT_TRUE(cell->IsFilled());
                } else {
                    EXPECT_FALSE(cell->IsFilled()) << red[0] << "," << red[1];
                }
            }
            // Only the partner's colour is struck.
            if (c.strikesRed) {
                EXPECT_EQ(At(2, 2)->GetPDType(), PIECE_NORMAL);
            }
            for (int code : {12, 4, 8, 11}) {
                auto it = c.codes.find(code);
                EXPECT_EQ(Counted(code), it == c.codes.end() ? 0 : it->second) << "code " << code;
            }
            EXPECT_EQ(stage->unstableCount, 0);
            ExpectConsistent();
        }
    }
}

// A red piece dragged onto the rainbow trades cells with it first: the strike starts at the cell
// the drag aimed at, and 10 points land there after 1 s (110 on a shaded target).
TEST_F(RainbowTest, APlainPartnerScoresOnTheTargetAfterTheStrike) {
    for (const char* rainbow : {"r", "r*1"}) {
        SCOPED_TRACE(rainbow);
        Load(RockBoard({{3, 4, rainbow}, {4, 4, "1"}}, "#"));
        manager->levelScore = 0;
        Combine(false);
        EXPECT_EQ(At(4, 4)->GetPDType(), -1);  // the rainbow, now in (4, 4), has left
        EXPECT_EQ(At(3, 4)->GetPDType(), PIECE_NORMAL);
        Seconds(0.9f);
        EXPECT_EQ(manager->levelScore, 0);
        Seconds(0.5f);
        // The struck piece's own 10 and the rainbow's 10, with the shade's 100 once.
        EXPECT_EQ(manager->levelScore, std::string(rainbow) == "r" ? 20 : 120);
        EXPECT_EQ(At(3, 4)->GetShade(), 0);
    }
}

// Two rainbows hit every cell but the target in squares growing from it, 0.05 s a ring from 1 s.
TEST_F(RainbowTest, TwoRainbowsClearTheBoardRingByRing) {
    for (const auto& centre : {std::pair<int, int>{4, 4}, std::pair<int, int>{0, 0}}) {
        const int cx = centre.first;
        const int cy = centre.second;
        const int mx = cx == 0 ? 1 : cx - 1;
        Load(RockBoard({{mx, cy, "r"}, {cx, cy, "r"}}));
        GoalsFor({12, 13});
        trace.Start(stage);
        Board* moved = At(mx, cy);
        Board* target = At(cx, cy);
        EXPECT_FLOAT_EQ(
            moved->piece->def->PerformCombinationPower(moved, target, moved->piece, target->piece), 1.1f);
        Seconds(2.0f);
        std::string picture;
        for (int y = 8; y >= 0; --y) {
            for (int x = 0; x < 9; ++x) {
                int d = std::max(std::abs(x - cx), std::abs(y - cy));
                if ((x == cx && y == cy) || (x == mx && y == cy)) {
                    picture += "@ ";
                } else {
                    picture += std::to_string(100 + 5 * (d - 1)) + " ";
                }
            }
            picture += "\n";
        }
        std::string diff = trace.Compare(picture, kTolerance);
        EXPECT_TRUE(diff.empty()) << diff;
        EXPECT_EQ(Counted(12), 2);
        EXPECT_EQ(Counted(13), 1);
        EXPECT_EQ(stage->unstableCount, 0);
    }
}

TEST_F(RainbowTest, ARainbowDestroyedByAPowerStrikesTheLowestLeftmostColour) {
    Load(RockBoard({{4, 4, "r"}, {2, 0, "4"}, {8, 8, "4"}, {6, 6, "1"}}));
    GoalsFor({12});
    trace.Start(stage);
    At(4, 4)->Hit(false);
    Seconds(0.9f);
    EXPECT_EQ(At(2, 0)->GetPDType(), PIECE_NORMAL);  // struck, hit after 1 s
    Seconds(0.4f);
    EXPECT_FALSE(At(2, 0)->IsFilled());
    EXPECT_FALSE(At(8, 8)->IsFilled());
    EXPECT_EQ(At(6, 6)->GetPDType(), PIECE_NORMAL);
    EXPECT_EQ(Counted(12), 1);
}

TEST_F(RainbowTest, TheRainbowBombAndRainbowCrossPowers) {
    Load(RockBoard({{4, 4, "a"}}));
    GoalsFor({5, 9});
    trace.Start(stage);
    At(4, 4)->Hit(false);
    Seconds(0.5f);
    std::string diff = trace.Compare(R"(. . . . . . . . .
                                        . . . . . . . . .
                                        . . . . . . . . .
                                        . . . . 15 . . . .
                                        . . . 15 @ 15 . . .
                                        . . . . 15 . . . .
                                        . . . . . . . . .
                                        . . . . . . . . .
                                        . . . . . . . . .)",
                                     kTolerance);
    EXPECT_TRUE(diff.empty()) << diff;
    EXPECT_EQ(Counted(5), 1);

    Load(RockBoard({{4, 4, "e"}}));
    GoalsFor({5, 9});
    trace.Start(stage);
    At(4, 4)->Hit(false);
    Seconds(0.5f);
    diff = trace.Compare(R"(. . . . . . . . .
                            . . . . . . . . .
                            . . 20 . . . 20 . .
                            . . . 15 . 15 . . .
                            . . . . @ . . . .
                            . . . 15 . 15 . . .
                            . . 20 . . . 20 . .
                            . . . . . . . . .
                            . . . . . . . . .)",
                         kTolerance);
    EXPECT_TRUE(diff.empty()) << diff;
    EXPECT_EQ(Counted(9), 1);
}

}  // namespace
