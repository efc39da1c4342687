// Table texts used as formats: only the first "%d" is filled, every other byte stays as it is.
#include <gtest/gtest.h>

#include "frame/TextFormat.h"

namespace {

TEST(FormatFirstInt, FillsOnlyTheFirstNumberAndCopiesTheRest) {
    struct Case {
        const char* text;
        int n;
        const char* out;
    };
    const Case cases[] = {
        {"Level %d", 7, "Level 7"},
        {"%d%%", 50, "50%%"},
        {"100% %d %d", 3, "100% 3 %d"},
        {"%s %n %x", 1, "%s %n %x"},
        {"no number", 4, "no number"},
        {"%d", -12, "-12"},
        {"", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFirstInt(c.text, c.n), c.out) << c.text;
    EXPECT_EQ(FormatFirstInt(nullptr, 1), "");
}

}  // namespace
