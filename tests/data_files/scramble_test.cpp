// The scrambler: fixed known answers for both parameter sets, exact inverses, error propagation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ScrambleParams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the scrambler in two ways: against fixed byte vectors for both parameter sets, and
// through properties that hold for other input, such as in-place round trips, sets that do not
// read each other's output, and damage that spreads. The helpers here write into a separate
// buffer, while the round-trip test passes one buffer as source and destination, so both ways of
// calling are covered.
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The output is sized from the input because scrambling keeps the length. For the "empty" case the
// pointers may be null, which the scrambler has to accept with length 0.
Bytes Scrambled(const scramble::ScrambleParams& p, const Bytes& in) {
    Bytes out(in.size());
    scramble::Scramble(p, in.data(), out.data(), in.size());
    return out;
}

Bytes Unscrambled(const scramble::ScrambleParams& p, const Bytes& in) {
    Bytes out(in.size());
    scramble::Unscramble(p, in.data(), out.data(), in.size());
    return out;
}

// Both byte lists must have the same length, since each direction sizes its result from its input.
struct KnownAnswer {
    const char* name;
    const scramble::ScrambleParams* params;
    Bytes plain;
    Bytes scrambled;
};

void PrintTo(const KnownAnswer& k, std::ostream* os) { *os << k.name; }

class ScrambleKnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

// Worked out apart from this code, so a mistake made the same way in both directions still shows.
TEST_P(ScrambleKnownAnswers, BothDirectionsMatchTheVector) {
    const KnownAnswer& k = GetParam();
    EXPECT_EQ(Scrambled(*k.params, k.plain), k.scrambled);
    EXPECT_EQ(Unscrambled(*k.params, k.scrambled), k.plain);
}

// Four equal zero bytes come out as four different ones (0x62, 0x85, 0x0e, 0x4d with the table
// set), so a byte's result does not depend on its value alone. If a change to the scrambler calls
// for new vectors here, files stored with the old behaviour no longer read back.
const KnownAnswer kAnswers[] = {
    {"table_json",
     &scramble::kTableSet,
     Of("{\"version\":1}"),
     {0x19, 0xd0, 0x44, 0x0a, 0x8b, 0x11, 0x47, 0xb4, 0x88, 0xc1, 0x09, 0x5a, 0x81}},
    {"table_bytes", &scramble::kTableSet, {0x00, 0x00, 0x00, 0x00, 0xff}, {0x62, 0x85, 0x0e, 0x4d, 0x1c}},
    {"save_json",
     &scramble::kSaveSet,
     Of("{\"version\":1}"),
     {0xcd, 0x24, 0xa1, 0xc4, 0xdb, 0x60, 0x8d, 0x3b, 0x9f, 0xf1, 0xd7, 0x4c, 0x5f}},
    {"save_bytes", &scramble::kSaveSet, {0x00, 0x00, 0x00, 0x00, 0xff}, {0xb6, 0x79, 0x50, 0xe0, 0xdc}},
    {"empty", &scramble::kSaveSet, {}, {}},
};
INSTANTIATE_TEST_SUITE_P(Vectors, ScrambleKnownAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scramble, EveryByteValueRoundTripsInPlace) {
    Bytes all;
    // Three rounds give 768 bytes, so each value is tried at three different positions.
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    }
    for (const auto* p : {&scramble::kTableSet, &scramble::kSaveSet}) {
        Bytes buf = all;
        scramble::Scramble(*p, buf.data(), buf.data(), buf.size());
        EXPECT_EQ(buf.size(), all.size());
        EXPECT_NE(buf, all);
        scramble::Unscramble(*p, buf.data(), buf.data(), buf.size());
        EXPECT_EQ(buf, all);
    }
}

TEST(Scramble, TheTwoSetsDiffer) {
    const Bytes text = Of("{\"gold\":{\"ori\":100}}");
    EXPECT_NE(Scrambled(scramble::kTableSet, text), Scrambled(scramble::kSaveSet, text));
    // Reading with the wrong set gives no error, only other text, so callers have to pair the set
    // with the kind of file.
    EXPECT_NE(Unscrambled(scramble::kTableSet, Scrambled(scramble::kSaveSet, text)), text);
}

TEST(Scramble, ADamagedByteChangesItselfAndWhatFollows) {
    const Bytes text = Of("{\"level_state\":{\"play\":12,\"unlock\":13}}");
    Bytes file = Scrambled(scramble::kSaveSet, text);
    file[0] ^= 0x01;
    const Bytes back = Unscrambled(scramble::kSaveSet, file);
    ASSERT_EQ(back.size(), text.size());
    EXPECT_NE(back[0], text[0]);
    int changedAfter = 0;
    for (size_t i = 1; i < text.size(); ++i) changedAfter += back[i] != text[i];
    // The text has 39 bytes, so at least 20 of the 38 after the damaged one must differ. Not all
    // are required, since a byte may come out right by chance.
    EXPECT_GT(changedAfter, static_cast<int>(text.size()) / 2);
}

}  // namespace
