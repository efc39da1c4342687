// The label factory and the colour markup.
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/DataMgr.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"

namespace {

using engine::Color3B;

// Checks how the game picks label fonts and how its colour tags turn into letter tints. SetUp
// launches the game first, because the label factory depends on g_pDataMgr for the font. The
// markup tests hand tagged text to sSetLetterColor, then compare the plain string and the tint of
// each letter with colour indexes looked up in ZoScene::s_LetterColor.
class Labels : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
    }
    // The tint of each letter of the label.
    static std::vector<Color3B> tints(engine::Label* label) {
        std::vector<Color3B> out;
        // Needs a label with letter sprites. For a system font label getLetter returns null, so
        // this must not be called on one.
        for (int i = 0; i < label->getStringLength(); ++i) out.push_back(label->getLetter(i)->getColor());
        return out;
    }
    static std::vector<Color3B> colours(const std::vector<int>& indexes) {
        std::vector<Color3B> out;
        for (int i : indexes) out.push_back(ZoScene::s_LetterColor[i]);
        return out;
    }
};

TEST_F(Labels, TheGameFontFollowsTheLanguage) {
    engine::Label* ttf = ZoScene::sCreateLabel(
        "Play", 14, engine::Size(100, 0), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    EXPECT_EQ(ttf->getLabelType(), engine::Label::Type::TTF);
    EXPECT_EQ(ttf->getFontName(), g_pDataMgr->fontName);
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 14);
    EXPECT_EQ(ttf->getDimensions(), engine::Size(100, 0));
    EXPECT_EQ(ttf->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(ttf->getParent(), nullptr);
    EXPECT_FALSE(ttf->isFontMissing());

    // Languages drawn with a system family.
    g_pDataMgr->useSystemFont = true;
    std::snprintf(g_pDataMgr->fontName, sizeof g_pDataMgr->fontName, "%s", "Arial");
    engine::Label* system = ZoScene::sCreateLabel("Play", 14);
    EXPECT_EQ(system->getLabelType(), engine::Label::Type::SYSTEM);
    EXPECT_EQ(system->getFontName(), "Arial");

    // Still made while the system font is switched on: level labels keep their own TTF number font
    // whatever the language uses.
    engine::Label* number = ZoScene::sCreateLevelLabel("123", 20);
    EXPECT_EQ(number->getLabelType(), engine::Label::Type::TTF);
    EXPECT_EQ(number->getFontName(), g_pDataMgr->GetNumberFontName());
    EXPECT_EQ(number->getDimensions(), engine::Size::ZERO);
    EXPECT_EQ(number->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(number->getVerticalAlignment(), engine::TextVAlignment::TOP);
}

// One case of the markup table. The colours count letters, not bytes: an accented letter of two
// UTF-8 bytes takes a single entry.
struct MarkupCase {
    const char* name;
    const char* text;
    const char* plain;
    std::vector<int> colours;  // by letter
};

// Inherits the fixture, so the game is launched afresh for each row of the table.
class Markup : public Labels, public testing::WithParamInterface<MarkupCase> {};

TEST_P(Markup, TintsTheRunsAndDropsTheTags) {
    const MarkupCase& c = GetParam();
    engine::Label* label = ZoScene::sCreateLabel("", 14);
    // The second argument is the start of a tag, followed by a colour digit and a closing bracket.
    // The same digit met again ends the run, while another digit starts the next one: "<c1>a<c3>b"
    // gives a colour 1 and b colour 3.
    ZoScene::sSetLetterColor(c.text, "<c", label);
    EXPECT_EQ(label->getString(), c.plain);
    // Must hold before the tints are compared, as a tag left in the text would shift all the
    // letters after it.
    ASSERT_EQ(label->getStringLength(), static_cast<int>(c.colours.size()));
    EXPECT_EQ(tints(label), colours(c.colours));
    for (int i = 0; i < label->getStringLength(); ++i) EXPECT_TRUE(label->getLetter(i)->isVisible());
}

// An incomplete tag at the end stays in the text as plain letters: "<c2>ab<c2" shows "ab<c2", with
// colour 2 on the first two letters and 0 on the other three. The function at the end names the
// tests after their rows, so a row's name must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    testing::Values(
        // Letters 5 to 7, counting from 0, carry colour 2.
        MarkupCase{"NumberBetweenClosingTags",
                   "Gold <c2>120<c2> more",
                   "Gold 120 more",
                   {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 0}},
        MarkupCase{"AnotherDigitOpensTheNextRun", "<c1>a<c3>b", "ab", {1, 3}},
        MarkupCase{"NoTags", "plain", "plain", {0, 0, 0, 0, 0}},
        MarkupCase{
            "TwoByteLetterIsOneLetter", "<c4>\xC3\xA9t\xC3\xA9<c4>!", "\xC3\xA9t\xC3\xA9!", {4, 4, 4, 0}},
        MarkupCase{"DigitsFromSixReadAsColourZero", "<c7>ab<c7>", "ab", {0, 0}},
        MarkupCase{"ANonDigitIsColourZero", "<cx>ab<cx>c", "abc", {0, 0, 0}},
        MarkupCase{"AnOpenRunToTheEnd", "x<c5>yz", "xyz", {0, 5, 5}},
        MarkupCase{"ColourFive", "<c5>ab<c5>", "ab", {5, 5}},
        MarkupCase{"ATailInsideATagIsPlain", "ab<c", "ab<c", {0, 0, 0, 0}},
        MarkupCase{"ATagCutShortAfterARun", "<c2>ab<c2", "ab<c2", {2, 2, 0, 0, 0}},
        MarkupCase{"EmptyText", "", "", {}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// The tags are still removed here, but there are no letter sprites to tint, so the colours are
// dropped and nothing may fail on the null letters.
TEST_F(Labels, ASystemFontLabelTakesTheTextWithoutTints) {
    engine::Label* label = engine::Label::createWithSystemFont("", "Arial", 14);
    ZoScene::sSetLetterColor("a<c2>b<c2>", "<c", label);
    EXPECT_EQ(label->getString(), "ab");
    EXPECT_EQ(label->getLetter(0), nullptr);
}

}  // namespace
