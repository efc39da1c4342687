// Labels: the fixed metrics, wrapping, letters, effects and missing fonts.
#include "engine/ui/Label.h"

#include "UiFixture.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::AssetKind;
using engine::AssetLog;
using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

// Pins the layout numbers of Label, which come from fixed ratios and not from a real font. The
// expected values follow from a character width of 0.6 and a line height of 1.2 times the font
// size, so size 10 gives cells of 6 by 12 points. Character maps take their cells from the image
// instead. The tests build a label, change its text, font or effects, and read back the size, the
// letter sprites or the stored settings.
class LabelTest : public uitest::UiTest {
protected:
    // The base set-up comes first, since the manifest is written into the assets it prepares.
    void SetUp() override {
        uitest::UiTest::SetUp();
        manifest("fonts/game.ttf\nfonts/number.png 290 40\n");
    }
};

struct MetricsCase {
    const char* what;
    std::string text;
    float size;
    Size dimensions;
    int outline;
    // Content size in points, after wrapping and with the outline included.
    Size expected;
    int lines;
};

TEST_F(LabelTest, FixedMetrics) {
    // Wrapping turns on the exact width: "aaa bbb" is 7 characters or 42 points, so it breaks at
    // 40 and fits at 42. A trailing line break opens one more line, which is why "ab\nabcd\n" has
    // three lines and a height of 36. Empty text has no size but still counts as one line.
    const MetricsCase cases[] = {
        {"one line", "abcde", 10, {}, 0, {30, 12}, 1},
        {"code points, not bytes", "\xC3\xA9t\xC3\xA9", 10, {}, 0, {18, 12}, 1},
        {"blanks count", "a b", 20, {}, 0, {36, 24}, 1},
        {"line breaks", "ab\nabcd\n", 10, {}, 0, {24, 36}, 3},
        {"outline adds twice its width", "ab", 10, {}, 2, {16, 16}, 1},
        {"dimensions are the size", "abcdefghij", 10, {50, 100}, 0, {50, 100}, 1},
        {"zero height grows by word wrap", "aaa bbb ccc", 10, {40, 0}, 0, {40, 36}, 3},
        {"a blank between fitting words", "aaa bbb ccc", 10, {42, 0}, 0, {42, 24}, 2},
        {"two words fit a line", "aa bb cc", 10, {30, 0}, 0, {30, 24}, 2},
        {"a long word stands alone", "a bbbbbbbbbb c", 10, {30, 0}, 0, {30, 36}, 3},
        {"empty", "", 10, {}, 0, {0, 0}, 1},
    };
    for (const MetricsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Label* l = Label::createWithTTF(c.text, "fonts/game.ttf", c.size, c.dimensions);
        // Zero in the table means no outline at all. A width of 2 adds 2 on each side, so 12 by 12
        // becomes 16 by 16.
        if (c.outline) l->enableOutline(engine::Color4B(0, 0, 0, 255), c.outline);
        EXPECT_FLOAT_EQ(l->getContentSize().width, c.expected.width);
        EXPECT_FLOAT_EQ(l->getContentSize().height, c.expected.height);
        EXPECT_EQ(l->getStringNumLines(), c.lines);
    }
    expectAssetLogEmpty();
}

TEST_F(LabelTest, CharMapCellsAdvanceByCellWidthOverContentScale) {
    Label* l = Label::createWithCharMap("fonts/number.png", 29, 40, '0');
    l->setString("120");
    EXPECT_EQ(l->getLabelType(), Label::Type::CHARMAP);
    // Cells of 29 by 40 pixels are 14.5 by 20 points, and three of them are 43.5 wide.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 43.5f);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20.0f);
    ASSERT_NE(l->getLetter(2), nullptr);
    // Letters are placed by their centre: two full cells and half of the third, 29 + 7.25.
    EXPECT_FLOAT_EQ(l->getLetter(2)->getPositionX(), 36.25f);
    expectAssetLogEmpty();
}

TEST_F(LabelTest, LettersAreCodePointsBlanksIncluded) {
    // The text is five code points in eight bytes. Indexes count code points, so 3 is the two-byte
    // character and 4 the three-byte one.
    Label* l = Label::createWithTTF("ab \xC3\xA9\xE2\x82\xAC", "fonts/game.ttf", 10);
    EXPECT_EQ(l->getStringLength(), 5);
    ASSERT_NE(l->getLetter(2), nullptr);
    EXPECT_EQ(l->getLetter(2)->getName(), " ");
    EXPECT_EQ(l->getLetter(4)->getName(), "\xE2\x82\xAC");
    // An index past the end or below zero gives null instead of failing.
    EXPECT_EQ(l->getLetter(5), nullptr);
    EXPECT_EQ(l->getLetter(-1), nullptr);

    engine::Sprite* third = l->getLetter(3);
    third->setVisible(false);
    third->setColor(engine::Color3B(255, 197, 79));
    // Asking again must return a letter that kept the change, so callers can style letters one by
    // one.
    EXPECT_EQ(l->getLetter(3)->getColor(), engine::Color3B(255, 197, 79));
    EXPECT_FLOAT_EQ(l->getLetter(1)->getPositionX(), 9.0f);

    l->setString("xy");
    EXPECT_TRUE(l->getLetter(0)->isVisible()) << "setString rebuilds the letters";
    // The new text has two letters, so index 3 no longer exists.
    EXPECT_EQ(l->getLetter(3), nullptr);
}

TEST_F(LabelTest, SystemFontsHaveNoLetters) {
    Label* l = Label::createWithSystemFont("hello", "Arial", 10);
    EXPECT_EQ(l->getLabelType(), Label::Type::SYSTEM);
    EXPECT_EQ(l->getLetter(0), nullptr);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 30.0f);
    expectAssetLogEmpty();
}

TEST_F(LabelTest, MissingFontStillWorksAndIsLogged) {
    Label* l = Label::createWithTTF("abc", "fonts/missing.ttf", 10);
    EXPECT_TRUE(l->isFontMissing());
    // Layout does not need the font file: 3 characters of 6 points still give 18, and letters
    // exist.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 18.0f);
    EXPECT_NE(l->getLetter(0), nullptr);
    EXPECT_TRUE(AssetLog::contains(AssetKind::FONT, "fonts/missing.ttf"));
}

TEST_F(LabelTest, FontNameSwitchesBetweenFileAndFamily) {
    Label* l = Label::create();
    l->setFontName("fonts/game.ttf");
    EXPECT_EQ(l->getLabelType(), Label::Type::TTF);
    // The same setter changes the label type with the name it gets: a .ttf path selects TTF, a
    // bare family name SYSTEM.
    l->setFontName("Arial");
    EXPECT_EQ(l->getLabelType(), Label::Type::SYSTEM);
    l->setFontSize(20);
    l->setString("ab");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 24.0f);
    expectAssetLogEmpty();
}

TEST_F(LabelTest, AlignmentPlacesLettersInsideTheDimensions) {
    // The text "ab" is a block of 12 by 12 in a box of 100 by 100, and the first letter's centre
    // is 3 in from the block's left and 6 from its bottom. Left and top give (3, 94), the centre
    // 44 + 3 = 47 and 50, right and bottom 88 + 3 = 91 and 6.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstX, firstY;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 3, 94},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 47, 50},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 91, 6},
    };
    for (const Case& c : cases) {
        Label* l = Label::createWithTTF("ab", "fonts/game.ttf", 10, Size(100, 100), c.h, c.v);
        EXPECT_FLOAT_EQ(l->getLetter(0)->getPositionX(), c.firstX);
        EXPECT_FLOAT_EQ(l->getLetter(0)->getPositionY(), c.firstY);
    }
}

TEST_F(LabelTest, EffectsAndColoursAreRecorded) {
    Label* l = Label::createWithTTF("x", "fonts/game.ttf", 16);
    l->setTextColor(engine::Color4B(255, 239, 182, 255));
    l->enableOutline(engine::Color4B(113, 92, 19, 255), 1);
    l->enableShadow(engine::Color4B(0, 0, 0, 255), Size(1, -1), 2);
    EXPECT_EQ(l->getTextColor(), engine::Color4B(255, 239, 182, 255));
    EXPECT_TRUE(l->isOutlineEnabled());
    EXPECT_EQ(l->getOutlineSize(), 1);
    EXPECT_EQ(l->getOutlineColor(), engine::Color4B(113, 92, 19, 255));
    EXPECT_TRUE(l->isShadowEnabled());
    EXPECT_EQ(l->getShadowOffset(), Size(1, -1));
    EXPECT_EQ(l->getShadowBlurRadius(), 2);
    // One call without arguments clears the outline and the shadow together.
    l->disableEffect();
    EXPECT_FALSE(l->isOutlineEnabled());
    EXPECT_FALSE(l->isShadowEnabled());
    EXPECT_NE(l->getDescription().find("text=\"x\""), std::string::npos);
}

}  // namespace
