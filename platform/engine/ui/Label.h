#pragma once
// Label: text in a TrueType font, a system font or a character-map image, with fixed headless
// metrics (nothing is rasterised):
// - TrueType and system fonts: each code point advances 0.6 × size; lines are 1.2 × size high.
// - Character maps: each code point advances the cell width, and lines are the cell height, in
//   pixels divided by the content scale.
// - An outline adds 2 × its width to the natural width and height.
// - Dimensions, when given, are the content size. A zero height grows to fit the lines, which wrap
//   greedily at blanks to the given width (a word wider than that stands on a line of its own);
//   '\n' always breaks. Zero dimensions: the natural size of the text.
//
// Letters: getLetter(i) is a sprite for the i-th UTF-8 code point of the text (blanks and line
// breaks included) that can be shown, hidden and tinted; it belongs to the label (not a child),
// lives until the next setString or the label's end, and is null for system fonts and beyond the
// text. setString rebuilds the letters.
//
// A TrueType file that cannot be found leaves the label working with these metrics and notes the
// font in the asset log (isFontMissing). Main thread only.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Sprite;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    enum class Type { TTF, SYSTEM, CHARMAP };

    Label();
    // An empty system-font label (size 12).
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // Cells of itemWidth × itemHeight pixels, the first holding startChar.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);

    Type getLabelType() const { return type_; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Code points.
    int getStringLength() const { return int(codepoints_.size()); }
    int getStringNumLines() const { return int(lines_.size()); }
    // The code points of the text (each as its bytes) and, per line, their indexes (blanks and
    // the line's break included), as laid out.
    const std::vector<std::string>& getCodepoints() const { return codepoints_; }
    const std::vector<std::vector<int>>& getLines() const { return lines_; }
    int getCharMapStart() const { return startChar_; }
    // Pixels.
    Size getCharMapCellSize() const { return Size(cellWidthPx_, cellHeightPx_); }

    // The TrueType file or the system family; a name that names a present font file makes a
    // system label TrueType and the other way round (the button title relies on it).
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    bool isFontMissing() const { return fontMissing_; }
    const std::string& getCharMapFile() const { return charMapFile_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // A width <= 0 turns the outline off.
    void enableOutline(const Color4B& color, int width = -1);
    bool isOutlineEnabled() const { return outlineWidth_ > 0; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineWidth_; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blur = 0);
    bool isShadowEnabled() const { return shadow_; }
    const Color4B& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    int getShadowBlurRadius() const { return shadowBlur_; }
    // Outline and shadow off.
    void disableEffect();

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    float getLineHeight() const;
    // The advance of one code point.
    float getLetterAdvance() const;

    // See above. Null for system fonts or an index outside the text.
    Sprite* getLetter(int index);

    std::string getDescription() const override;

protected:
    ~Label() override;

private:
    static Label* Make(Type type, const std::string& text, const std::string& font, float fontSize,
                       const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    void Layout();

    Type type_ = Type::SYSTEM;
    std::string text_;
    std::vector<std::string> codepoints_;
    std::vector<std::vector<int>> lines_;  // code point indexes per line
    std::string font_;
    std::string charMapFile_;
    float fontSize_ = 12;
    float cellWidthPx_ = 0, cellHeightPx_ = 0;
    int startChar_ = 0;
    bool fontMissing_ = false;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_;
    int shadowBlur_ = 0;
    std::vector<RefPtr<Sprite>> letters_;
};

// The UTF-8 code points of a text, each as its bytes. A code point starts at every byte that is not
// of the form 10xxxxxx, and continuation bytes belong to the code point before them (leading ones
// to none), so the count is the number of such bytes, as the game counts letters.
std::vector<std::string> splitCodepoints(const std::string& text);

}  // namespace engine
