// Construction, language and font, localized texts, money format, image names and table readers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"
#include "frame/ZoSound.h"

namespace {

using datatest::DataWorld;
using datatest::Record;

struct LocaleCase {
    const char* locale;
    int code;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) { return os << c.locale; }

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

// The mapping is static and needs no started world, so these cases check the string rules alone.
TEST_P(LocaleTest, MapsToLanguageCode) {
    EXPECT_EQ(DataMgr::sLanguageFromLocale(GetParam().locale), GetParam().code) << GetParam().locale;
}

// A language without a code of its own, or an empty text, gives 0, the code of English. Chinese is
// 2 unless the tag names the traditional script or Taiwan, which give 3: zh_HK is 2, but
// zh_Hant_HK is 3. Upper case (TH, HANT) and a hyphen (zh-TW) are accepted, and both in and id_ID
// give 22.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    ::testing::Values(LocaleCase{"en", 0}, LocaleCase{"en_US", 0}, LocaleCase{"nl_NL", 0}, LocaleCase{"", 0},
                      LocaleCase{"zh", 2}, LocaleCase{"zh_CN", 2}, LocaleCase{"zh_HK", 2},
                      LocaleCase{"zh_Hans_CN", 2}, LocaleCase{"zh_TW", 3}, LocaleCase{"zh_HANT", 3},
                      LocaleCase{"zh_Hant", 3}, LocaleCase{"zh_Hant_HK", 3}, LocaleCase{"zh-TW", 3},
                      LocaleCase{"fr_CA", 4}, LocaleCase{"it", 5}, LocaleCase{"de_AT", 6},
                      LocaleCase{"es_MX", 7}, LocaleCase{"ru", 9}, LocaleCase{"ko_KR", 10},
                      LocaleCase{"ja_JP", 11}, LocaleCase{"pt_BR", 13}, LocaleCase{"in", 22},
                      LocaleCase{"id_ID", 22}, LocaleCase{"th", 23}, LocaleCase{"ms_MY", 24},
                      LocaleCase{"vi", 26}, LocaleCase{"TH", 23}));

struct FontCase {
    const char* locale;
    int language;
    bool systemFont;
    const char* font;
    const char* imageTag;
};

std::ostream& operator<<(std::ostream& os, const FontCase& c) { return os << c.locale; }

class FontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTest, LanguageChoosesFontAndImageTag) {
    const FontCase& c = GetParam();
    DataWorld world;
    // The locale has to be set before Start, which picks the language, the font and the image tag
    // from it.
    world.SetLocale(c.locale);
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.language, c.language);
    EXPECT_EQ(dm.useSystemFont, c.systemFont);
    EXPECT_STREQ(dm.fontName, c.font);
    EXPECT_STREQ(dm.GetLangaueText(), c.imageTag);
    // Numbers keep one font in each language tested, even where the texts use the system font.
    EXPECT_STREQ(dm.GetNumberFontName(), "fonts/PoetsenOne-Regular.ttf");
}

// Thai, Chinese and Japanese use the system font. Russian and Vietnamese share one font file,
// Korean has its own, and the others take the default. The nl case shows the fallback: language 0
// brings the English image tag as well.
INSTANTIATE_TEST_SUITE_P(Languages, FontTest,
                         ::testing::Values(FontCase{"nl", 0, false, "fonts/PoetsenOne-Regular.ttf", "en"},
                                           FontCase{"en", 0, false, "fonts/PoetsenOne-Regular.ttf", "en"},
                                           FontCase{"th", 23, true, "Arial", "th"},
                                           FontCase{"zh_CN", 2, true, "Arial", "cn"},
                                           FontCase{"zh_TW", 3, true, "Arial", "tw"},
                                           FontCase{"ja", 11, true, "Arial", "jp"},
                                           FontCase{"ru", 9, false, "fonts/arial.ttf", "ru"},
                                           FontCase{"vi", 26, false, "fonts/arial.ttf", "vi"},
                                           FontCase{"ko", 10, false, "fonts/NanumGothicExtraBold.ttf", "ko"},
                                           FontCase{"de", 6, false, "fonts/PoetsenOne-Regular.ttf", "de"},
                                           FontCase{"in", 22, false, "fonts/PoetsenOne-Regular.ttf", "in"},
                                           FontCase{"ms", 24, false, "fonts/PoetsenOne-Regular.ttf", "ms"},
                                           FontCase{"pt", 13, false, "fonts/PoetsenOne-Regular.ttf", "pt"}));

// Text record 7 holds "short <slot>" in every slot but Thai's, which is empty.
void PutTextTables(DataWorld& world) {
    Record shortText(stTextRecord::kShortWidth);
    Record longText(stTextRecord::kLongWidth);
    // The id sits at offset 0. One record per table is enough, because the tests look up only id 7
    // and ids that are not there.
    shortText.Int(0, 7);
    longText.Int(0, 7);
    for (int slot = 0; slot < kLanguageSlots; ++slot) {
        // Leaving this slot unwritten keeps it empty, so the Thai case can show that an empty text
        // is returned as it is and not replaced by the English one.
        if (slot == kThaiSlot) continue;
        // Each text carries its slot number, so a read from a wrong slot shows which one was
        // taken.
        shortText.Text(TextSlotOffset(TEXT_SHORT, slot), "short " + std::to_string(slot));
        longText.Text(TextSlotOffset(TEXT_LONG, slot), "long " + std::to_string(slot));
    }
    world.PutTable("data/short_string.data", {shortText});
    world.PutTable("data/long_string.data", {longText});
}

struct TextCase {
    const char* locale;
    const char* shortText;
    const char* longText;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.locale; }

class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, ReadsTheSlotOfTheLanguage) {
    DataWorld world;
    // The tables have to be in place before Start, so that the manager reads these and not the
    // packaged ones.
    PutTextTables(world);
    world.SetLocale(GetParam().locale);
    DataMgr& dm = world.Start();
    EXPECT_STREQ(dm.GetShortString(7), GetParam().shortText);
    EXPECT_STREQ(dm.GetLongString(7), GetParam().longText);
}

// The slot in a record is not the language code: German has code 6 and slot 3, Korean code 10 and
// slot 1, simplified Chinese code 2 and slot 14. A language added to one mapping needs an entry in
// the other too.
INSTANTIATE_TEST_SUITE_P(
    Slots, TextTest,
    ::testing::Values(TextCase{"en", "short 0", "long 0"}, TextCase{"nl", "short 0", "long 0"},
                      TextCase{"ko", "short 1", "long 1"}, TextCase{"ja", "short 2", "long 2"},
                      TextCase{"de", "short 3", "long 3"}, TextCase{"fr", "short 4", "long 4"},
                      TextCase{"ru", "short 8", "long 8"}, TextCase{"th", "", ""},
                      TextCase{"in", "short 10", "long 10"}, TextCase{"vi", "short 11", "long 11"},
                      TextCase{"zh_TW", "short 13", "long 13"}, TextCase{"zh_CN", "short 14", "long 14"}));

TEST(DataMgrText, MissingIdsGiveAnEmptyTextNeverNull) {
    DataWorld world;
    PutTextTables(world);
    DataMgr& dm = world.Start();
    // The ids probe both sides of the only record, 7: zero, a negative, the next one up and one
    // far beyond.
    for (int id : {0, -1, 8, 99999}) {
        ASSERT_NE(dm.GetShortString(id), nullptr);
        EXPECT_STREQ(dm.GetShortString(id), "") << id;
        EXPECT_STREQ(dm.GetLongString(id), "") << id;
    }
}

TEST(DataMgrText, MissingTablesGiveEmptyTexts) {
    DataWorld world;
    // The empty asset takes the place of the packaged table, which would otherwise be read.
    world.PutAsset("data/short_string.data", "");
    DataMgr& dm = world.Start();
    EXPECT_STREQ(dm.GetShortString(2), "");
}

TEST(DataMgrText, PackagedTablesAreRead) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // No table is put in, so this reads the packaged one. Id 32 is also one of the two reminder
    // texts that the daily reward tests accept.
    EXPECT_STREQ(dm.GetLongString(32), "Your daily gold is ready! Come back and collect it.");
}

struct MoneyCase {
    int amount;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const MoneyCase& c) { return os << c.amount; }

class MoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyTest, GroupsThousands) {
    DataWorld world;
    DataMgr& dm = world.Start();
    EXPECT_STREQ(dm.ConvertMoneyString(GetParam().amount), GetParam().text);
    // Compares the pointers, not the text: the result is the manager's own textBuffer. The next
    // conversion writes over it, so a caller that keeps an amount has to copy it first.
    EXPECT_EQ(dm.ConvertMoneyString(GetParam().amount), dm.textBuffer);
}

// 1005 splits into 1 and 5, and the 5 has to be written as 005, or the result would read 1,5.
// Negative amounts get no commas, so -123456 stays ungrouped. The largest int is the longest
// positive case, with four groups.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTest,
                         ::testing::Values(MoneyCase{0, "0"}, MoneyCase{999, "999"}, MoneyCase{1000, "1,000"},
                                           MoneyCase{1005, "1,005"}, MoneyCase{999999, "999,999"},
                                           MoneyCase{1234567, "1,234,567"},
                                           // every group below the first keeps its zeros
                                           MoneyCase{1002003, "1,002,003"}, MoneyCase{1000001, "1,000,001"},
                                           MoneyCase{2000040005, "2,000,040,005"},
                                           MoneyCase{1000000000, "1,000,000,000"},
                                           MoneyCase{2147483647, "2,147,483,647"}, MoneyCase{-5, "-5"},
                                           MoneyCase{-123456, "-123456"}));

// The meaning of a and b depends on what. Arguments that the chosen method does not take are left
// at 0 in the table.
struct ImageCase {
    const char* what;
    int a;
    int b;
    const char* file;
};

std::ostream& operator<<(std::ostream& os, const ImageCase& c) {
    return os << c.what << "(" << c.a << "," << c.b << ")";
}

// Maps the word in what to the method under test. A word that is not listed, such as a misspelt
// one, falls through to the gold item, so a new kind of image needs its own line here.
const char* ImageOf(DataMgr& dm, const ImageCase& c) {
    const std::string what = c.what;
    if (what == "piece") return dm.GetPieceFileName(c.a, c.b);
    if (what == "panel") return dm.GetPanelFileName(c.a, c.b);
    if (what == "grid") return dm.GetDefaultPanelFileName(c.a);
    // The second argument is a flag here: any b other than 0 asks for the hidden shade.
    if (what == "shade") return dm.GetShadeFileName(c.a, c.b != 0);
    if (what == "hidden") return dm.GetHiddenFileName(c.a);
    if (what == "conveyor") return dm.GetConveyorInOutFile(c.a);
    if (what == "mission") return dm.GetMissionSpriteFileName(c.a, c.b);
    return dm.GetGoldItemFileName();
}

class ImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageTest, NamesTheFile) {
    DataWorld world;
    DataMgr& dm = world.Start();
    EXPECT_STREQ(ImageOf(dm, GetParam()), GetParam().file);
}

// In coloured pieces b runs from 1 to 6; kinds 2 and 3 show 0 as red, and kind 3 gives
// unknownp.png for 7 and -1. Treasures are numbered from the kind, so piece 19 is 19 - 15 = 4, and
// so are cake panels, 20 - 16 = 4. Layers have a top: panel 3 ends at 2, panel 5 at 5. Grid 3
// gives grid_1, while 4 and the negative -3 give grid_2. Mission 1 shows picture b - 1, so 4 gives
// m_special_3, but 13 is the rainbow.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageTest,
    ::testing::Values(
        ImageCase{"piece", 2, 1, "piece/n_red.png"}, ImageCase{"piece", 2, 0, "piece/n_red.png"},
        ImageCase{"piece", 12, 6, "piece/n_orange.png"}, ImageCase{"piece", 3, 2, "piece/h_yellow.png"},
        ImageCase{"piece", 3, 0, "piece/h_red.png"}, ImageCase{"piece", 3, 7, "unknownp.png"},
        ImageCase{"piece", 3, -1, "unknownp.png"}, ImageCase{"piece", 4, 3, "piece/v_green.png"},
        ImageCase{"piece", 5, 4, "piece/b_blue.png"}, ImageCase{"piece", 6, 5, "piece/x_purple.png"},
        ImageCase{"piece", 7, 9, "piece/rainbow.png"}, ImageCase{"piece", 8, 1, "piece/t_red.png"},
        ImageCase{"piece", 9, 0, "piece/spiral.png"}, ImageCase{"piece", 10, 2, "piece/s_yellow.png"},
        ImageCase{"piece", 11, 3, "piece/m_green.png"}, ImageCase{"piece", 13, 4, "piece/p_blue.png"},
        ImageCase{"piece", 14, 0, "piece/ghost.png"}, ImageCase{"piece", 15, 0, "piece/cookie.png"},
        ImageCase{"piece", 16, 0, "piece/treasure_1.png"}, ImageCase{"piece", 19, 0, "piece/treasure_4.png"},
        ImageCase{"piece", 20, 6, "piece/bt_orange.png"}, ImageCase{"piece", 0, 1, "unknownp.png"},
        ImageCase{"piece", 1, 1, "unknownp.png"}, ImageCase{"piece", 21, 1, "unknownp.png"},
        ImageCase{"panel", 0, 0, "panel/default_panel.png"},
        ImageCase{"panel", 1, 0, "panel/default_panel.png"},
        ImageCase{"panel", 10, 0, "panel/default_panel.png"}, ImageCase{"panel", 2, 0, "panel/block.png"},
        ImageCase{"panel", 3, 1, "panel/frost_1.png"}, ImageCase{"panel", 3, 2, "panel/frost_2.png"},
        ImageCase{"panel", 3, 3, "unknownp.png"}, ImageCase{"panel", 4, 0, "panel/lock.png"},
        ImageCase{"panel", 5, 5, "panel/rock_5.png"}, ImageCase{"panel", 5, 6, "unknownp.png"},
        ImageCase{"panel", 5, 0, "unknownp.png"}, ImageCase{"panel", 6, 3, "panel/skull_3.png"},
        ImageCase{"panel", 7, 1, "panel/cage_1.png"}, ImageCase{"panel", 8, 0, "panel/creator_1.png"},
        ImageCase{"panel", 9, 0, "panel/conveyor_1.png"}, ImageCase{"panel", 11, 0, "panel/creator_bomb.png"},
        ImageCase{"panel", 14, 0, "panel/creator_spiral_bomb.png"},
        ImageCase{"panel", 16, 0, "panel/creator_ice_spiral.png"},
        ImageCase{"panel", 17, 0, "panel/cake_bg_1.png"}, ImageCase{"panel", 20, 0, "panel/cake_bg_4.png"},
        ImageCase{"panel", 21, 0, "unknownp.png"}, ImageCase{"grid", 3, 0, "panel/grid_1.png"},
        ImageCase{"grid", 4, 0, "panel/grid_2.png"}, ImageCase{"grid", -3, 0, "panel/grid_2.png"},
        ImageCase{"shade", 1, 0, "panel/shade_1.png"}, ImageCase{"shade", 3, 0, "panel/shade_3.png"},
        ImageCase{"shade", 2, 1, "panel/hidden_shade_2.png"}, ImageCase{"shade", 3, 1, "panel/shade_3.png"},
        ImageCase{"shade", 4, 0, "unknownp.png"}, ImageCase{"hidden", 1, 0, "panel/hidden_1.png"},
        ImageCase{"hidden", 3, 0, "panel/hidden_3.png"}, ImageCase{"hidden", 0, 0, "unknownp.png"},
        ImageCase{"conveyor", 0, 0, "panel/conveyor_in.png"},
        ImageCase{"conveyor", 2, 0, "panel/conveyor_out.png"}, ImageCase{"conveyor", 1, 0, "unknownp.png"},
        ImageCase{"gold", 0, 0, "panel/p_gold.png"}, ImageCase{"mission", 0, 2, "piece/n_yellow.png"},
        ImageCase{"mission", 0, 7, "unknownp.png"}, ImageCase{"mission", 1, 4, "play/m_special_3.png"},
        ImageCase{"mission", 1, 14, "play/m_special_13.png"},
        ImageCase{"mission", 1, 13, "piece/rainbow.png"}, ImageCase{"mission", 1, 0, "unknownp.png"},
        ImageCase{"mission", 1, 15, "unknownp.png"}, ImageCase{"mission", 2, 0, "play/m_monkey.png"},
        ImageCase{"mission", 4, 17, "piece/treasure_2.png"}, ImageCase{"mission", 4, 15, "unknownp.png"},
        ImageCase{"mission", 5, 0, "panel/skull_1.png"}, ImageCase{"mission", 11, 0, "play/m_cake.png"},
        ImageCase{"mission", 14, 0, "play/m_bottle.png"}, ImageCase{"mission", 15, 0, "unknownp.png"}));

TEST(DataMgrImages, SpecialMissionIconSharesTheTextBuffer) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // The pointer is kept across a second call on purpose. Both calls write to the same storage,
    // so the text behind first changes; code that needs two of these names at once has to copy
    // one.
    const char* first = dm.GetMissionSpriteFileName(1, 4);
    EXPECT_STREQ(first, "play/m_special_3.png");
    dm.GetMissionSpriteFileName(1, 5);
    EXPECT_STREQ(first, "play/m_special_4.png");
}

TEST(DataMgrTables, ReadersApplyTheirRules) {
    DataWorld world;
    // These records hold an id at offset 0 and the value at offset 4; the box table below has the
    // same layout.
    world.PutTable("data/btn_mission.data", {Record(8).Int(0, 3).Int(4, 15), Record(8).Int(0, 4).Int(4, 7),
                                             Record(8).Int(0, 5).Int(4, -1)});
    world.PutTable("data/box.data", {Record(8).Int(0, 10).Int(4, 300), Record(8).Int(0, 11).Int(4, -50)});
    // Here the id is at offset 0, the level at 4 and the next id at 8. Records 2 and 3 share level
    // 1, which lets the test see which of them a level lookup returns.
    world.PutTable("data/tutorial.data", {Record(stTutorial::kWidth).Int(0, 0).Int(4, 9),
                                          Record(stTutorial::kWidth).Int(0, 2).Int(4, 1).Int(8, 3),
                                          Record(stTutorial::kWidth).Int(0, 3).Int(4, 1)});
    world.PutTable("data/bezier_gold.data", {Record(40).Int(0, 2).Int(20, 35)});
    DataMgr& dm = world.Start();

    EXPECT_EQ(dm.GetBtnMission(3), 0);  // kind 15 is out of range
    EXPECT_EQ(dm.GetBtnMission(4), 7);
    // A negative kind and a missing id both read as 0, so a caller cannot tell one from the other.
    EXPECT_EQ(dm.GetBtnMission(5), 0);
    EXPECT_EQ(dm.GetBtnMission(6), 0);
    EXPECT_EQ(dm.GetBoxDataGold(10), 300);
    // A negative amount does not reach the caller: -50 reads as 0, the same as the missing box 12.
    EXPECT_EQ(dm.GetBoxDataGold(11), 0);
    EXPECT_EQ(dm.GetBoxDataGold(12), 0);

    EXPECT_TRUE(dm.GetTutorialData(0).IsNull());  // key 0 is never looked up
    EXPECT_EQ(dm.GetTutorialData(2).NextId(), 3);
    EXPECT_EQ(dm.GetLevelTutorialData(9).Id(), 0);  // but a level walk finds it
    EXPECT_EQ(dm.GetLevelTutorialData(1).Id(), 2);  // the first of the level in id order
    EXPECT_TRUE(dm.GetLevelTutorialData(4).IsNull());

    // The 35 was written at offset 20 of the record, so this also pins where the field lies.
    EXPECT_EQ(dm.GetBezierGoldData(2).EndX(), 35);
    // A missing id gives a null record, and IsNull is how a caller tells it from a record that was
    // found.
    EXPECT_TRUE(dm.GetBezierGoldData(3).IsNull());
    EXPECT_TRUE(dm.GetBezierBreakData(99).IsNull());
}

TEST(DataMgrTables, LeaderboardsAndAchievementsAreBuiltFromTheirTables) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // Nothing is put in here, so these checks depend on the packaged table: it has to hold id 2
    // with this name and no id 4.
    EXPECT_STREQ(dm.GetLeaderBoardData(2).GameId(), "CgkIsample_ldb_level");
    EXPECT_TRUE(dm.GetLeaderBoardData(4).IsNull());
    ASSERT_TRUE(dm.checkLeaderboard);
    ASSERT_TRUE(dm.checkAchieve);
}

TEST(DataMgrLifecycle, OwnsTheGlobalsAndTheSoundLayer) {
    DataWorld world;
    // The two switches differ, so music and effects being swapped would show. The file has to
    // exist before Start, which passes the settings on to the sound layer.
    world.PutSaveFile(SaveSetting::kFileName, R"({"bgm":false,"fx":true})");
    DataMgr& dm = world.Start();
    EXPECT_EQ(g_pDataMgr, &dm);
    ASSERT_NE(g_pSound, nullptr);
    EXPECT_FALSE(g_pSound->m_bBGOn);
    EXPECT_TRUE(g_pSound->m_bEffectOn);
    // From here on dm is left alone and only the globals are read; both have to be null again
    // after the manager has stopped.
    world.Stop();
    EXPECT_EQ(g_pDataMgr, nullptr);
    EXPECT_EQ(g_pSound, nullptr);
}

TEST(DataMgrLifecycle, PathRecordsExistEvenWithoutFiles) {
    DataWorld world;
    // The path files are present but empty. The start still has to build each record with its
    // defaults, 1000 for the first time of the coin path and no points for the bubble path.
    world.PutAsset("play/coin.json", "");
    world.PutAsset("play/bubble.json", "");
    DataMgr& dm = world.Start();
    // An assertion, not an expectation, because the checks below read through these pointers.
    ASSERT_TRUE(dm.bezierCoin && dm.splineBubble);
    for (const auto& row : dm.splines) ASSERT_TRUE(row);
    EXPECT_EQ(dm.bezierCoin->time[0], 1000);
    EXPECT_TRUE(dm.splineBubble->points[0].empty());
}

}  // namespace
