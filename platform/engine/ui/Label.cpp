/*
 * Computes text layout from fixed proportions of the font size or from character-map cells,
 * without reading glyphs. Setters that can change the size or the letter positions store their
 * value and run Layout, which wraps the code points into lines, sets the content size and builds
 * the letter sprites. Lines hold indexes into the code points, so a letter keeps its text index
 * however the text wraps.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureCache.h"
#include "engine/ui/UiCaches.h"

namespace engine {
namespace {

// At size 20 a code point advances 12 and a line is 24 high.
constexpr float kAdvancePerSize = 0.6f;
constexpr float kLineHeightPerSize = 1.2f;

bool IsBlank(const std::string& cp) { return cp == " " || cp == "\t"; }

}  // namespace

std::vector<std::string> splitCodepoints(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) {
        // For example, "é" is the bytes C3 A9: C3 starts an entry, and A9 & C0 gives 80, so A9
        // joins it.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation) {
            out.emplace_back(1, c);
        } else if (!out.empty()) {
            out.back() += c;
        }
    }
    return out;
}

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
Label::~Label() = default;

Label* Label::create() { return createWithSystemFont("", "", 12); }

Label* Label::Make(Type type, const std::string& text, const std::string& font, float fontSize,
                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = make<Label>();
    l->type_ = type;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    // Only the TrueType path checks the name, and it may turn the label into a system one. The
    // type must be set before this, since setFontName reads it. A system label made here keeps its
    // type even when the name is a present file.
    if (type == Type::TTF)
        l->setFontName(font);
    else
        l->font_ = font;
    l->setString(text);
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return Make(Type::TTF, text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return Make(Type::SYSTEM, text, fontName, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    auto* l = make<Label>();
    l->type_ = Type::CHARMAP;
    l->charMapFile_ = charMapFile;
    l->cellWidthPx_ = float(std::max(itemWidth, 0));
    l->cellHeightPx_ = float(std::max(itemHeight, 0));
    l->startChar_ = startChar;
    // The image is looked up so that a missing one is noted; its size does not matter.
    TextureCache::getInstance()->addImage(charMapFile);
    // Runs the first layout, which leaves one empty line, so the line count is 1 even without
    // text.
    l->setString("");
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    codepoints_ = splitCodepoints(text);
    Layout();
}

// Settles both the name and the type. A present file makes the label TrueType. On a TrueType
// label, an absent name ending in .ttf or .otf, or an empty one, is recorded as missing and the
// type stays; other absent names turn it into a system label. A character-map label ignores the
// call.
void Label::setFontName(const std::string& name) {
    if (type_ == Type::CHARMAP) return;
    font_ = name;
    fontMissing_ = false;
    // The length check keeps size() - 4 from wrapping around. The match is case-sensitive, so an
    // absent "A.TTF" counts as a family name.
    const bool looksLikeFile = name.size() > 4 && (name.compare(name.size() - 4, 4, ".ttf") == 0 ||
                                                   name.compare(name.size() - 4, 4, ".otf") == 0);
    const bool present = !name.empty() && FileUtils::getInstance()->isFileExist(name);
    if (type_ == Type::SYSTEM && present) type_ = Type::TTF;
    if (type_ == Type::TTF && !present) {
        if (looksLikeFile || name.empty()) {
            ensureUiCachesRegistered();
            AssetLog::record(AssetKind::FONT, name, "missing");
            fontMissing_ = true;
        } else {
            type_ = Type::SYSTEM;  // a family name such as "Arial"
        }
    }
    Layout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    Layout();
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0 ? width : 0;
    Layout();
}

// The shadow does not enter the measured size, so no layout is needed, unlike for the outline.
void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
}

void Label::disableEffect() {
    outlineWidth_ = 0;
    shadow_ = false;
    Layout();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which means the natural size on that axis.
    dimensions_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    Layout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    Layout();
}

float Label::getLineHeight() const {
    if (type_ == Type::CHARMAP) return cellHeightPx_ * pointsPerPixel();
    return kLineHeightPerSize * fontSize_;
}

float Label::getLetterAdvance() const {
    if (type_ == Type::CHARMAP) return cellWidthPx_ * pointsPerPixel();
    return kAdvancePerSize * fontSize_;
}

// Rebuilds lines, content size and letters from scratch. Each run replaces the letter sprites, so
// visibility or tint set on a letter is lost after a font or alignment change too, not just after
// setString.
void Label::Layout() {
    const float advance = getLetterAdvance();
    const float lineHeight = getLineHeight();
    const float wrapWidth = dimensions_.width;

    // Greedy wrap: a line takes words while they fit; blanks at a break stay on the earlier line
    // and do not count towards its width.
    lines_.assign(1, {});
    // Indexes of the word being read, held back until a blank, a break or the end of the text
    // shows its full width.
    std::vector<int> word;
    float lineWidth = 0;  // of the current line, trailing blanks excluded
    float pending = 0;    // blanks after the last word of the line
    auto flushWord = [&] {
        if (word.empty()) return;
        const float w = float(word.size()) * advance;
        // With advance 12 and wrap width 60, "ab cd" needs 24 + 12 + 24 = 60 and stays on one
        // line, while "ab cde" needs 72 and breaks. The small tolerance absorbs float rounding.
        // Requiring lineWidth > 0 keeps an overlong word from leaving an empty line before it.
        if (wrapWidth > 0 && !lines_.back().empty() && lineWidth > 0 &&
            lineWidth + pending + w > wrapWidth + 1e-3f) {
            lines_.emplace_back();
            lineWidth = 0;
            pending = 0;
        }
        lineWidth += pending + w;
        pending = 0;
        lines_.back().insert(lines_.back().end(), word.begin(), word.end());
        word.clear();
    };
    for (int i = 0; i < int(codepoints_.size()); ++i) {
        const std::string& cp = codepoints_[size_t(i)];
        if (cp == "\n") {
            flushWord();
            // The break belongs to the line it ends, so every code point sits in exactly one line
            // and gets a letter. Text ending in a break has an empty last line.
            lines_.back().push_back(i);
            lines_.emplace_back();
            lineWidth = 0;
            pending = 0;
        } else if (IsBlank(cp)) {
            flushWord();
            lines_.back().push_back(i);
            pending += advance;
        } else {
            word.push_back(i);
        }
    }
    flushWord();

    // Natural size: the widest line without its trailing blanks and breaks.
    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines_) {
        size_t n = line.size();
        while (n > 0 &&
               (IsBlank(codepoints_[size_t(line[n - 1])]) || codepoints_[size_t(line[n - 1])] == "\n"))
            --n;
        widths.push_back(float(n) * advance);
        widest = std::max(widest, widths.back());
    }
    const float textHeight = float(lines_.size()) * lineHeight;
    const float outline = 2.0f * float(outlineWidth_);
    Size size(widest + outline, textHeight + outline);
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    // Without this, empty text would still measure one line high plus the outline. With a set
    // width that height is kept.
    if (text_.empty() && dimensions_.width <= 0)
        size = Size(0, dimensions_.height > 0 ? dimensions_.height : 0);
    setContentSize(size);

    letters_.clear();
    if (type_ == Type::SYSTEM) return;
    // Sized by code point because the loop below fills it by text index.
    letters_.resize(codepoints_.size());
    // Upper edge of the text block, with y pointing up. For a height of 100 and 48 of text,
    // centring gives 74, leaving 26 above and below.
    float top = size.height;
    if (vAlign_ == TextVAlignment::CENTER) top = (size.height + textHeight) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = textHeight;
    for (size_t l = 0; l < lines_.size(); ++l) {
        float x0 = 0;
        if (hAlign_ == TextHAlignment::CENTER) x0 = (size.width - widths[l]) / 2;
        // The width leaves out trailing blanks, so their letters fall beyond the right edge.
        if (hAlign_ == TextHAlignment::RIGHT) x0 = size.width - widths[l];
        // The half steps give the centre of each cell: with top 74 and line height 24, the first
        // line is at 62.
        const float y = top - (float(l) + 0.5f) * lineHeight;
        for (size_t c = 0; c < lines_[l].size(); ++c) {
            Sprite* letter = Sprite::create();
            letter->setContentSize(Size(advance, lineHeight));
            letter->setPosition(x0 + (float(c) + 0.5f) * advance, y);
            letter->setName(codepoints_[size_t(lines_[l][c])]);
            letters_[size_t(lines_[l][c])] = letter;
        }
    }
}

Sprite* Label::getLetter(int index) {
    if (type_ == Type::SYSTEM || index < 0 || size_t(index) >= letters_.size()) return nullptr;
    return letters_[size_t(index)].get();
}

std::string Label::getDescription() const {
    // The order must match Label::Type, whose value is the index.
    static const char* kTypes[] = {"ttf", "system", "charmap"};
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s size=%g", kTypes[int(type_)], fontSize_);
    std::string out = Node::getDescription() + " text=\"" + text_ + "\"" + buf;
    out += " font=\"" + (type_ == Type::CHARMAP ? charMapFile_ : font_) + "\"";
    if (fontMissing_) out += " font-missing";
    return out;
}

}  // namespace engine
