// The label factory and the colour markup of the base scene.
#include <cctype>
#include <vector>

#include "data/DataMgr.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"

const engine::Color3B ZoScene::s_LetterColor[6] = {
    engine::Color3B(250, 250, 250), engine::Color3B(255, 240, 207), engine::Color3B(255, 197, 79),
    engine::Color3B(250, 127, 20),  engine::Color3B(235, 135, 124), engine::Color3B(72, 0, 255),
};

namespace {

constexpr const char* kFallbackFamily = "Arial";

struct stColorRun {
    int color;
    std::string text;
};

// The digit right after the marker at `tag`; 0 when it is no digit or lies past the end.
int TagDigit(const std::string& text, size_t tag, size_t markerLength) {
    const size_t at = tag + markerLength;
    if (at >= text.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    return std::isdigit(c) ? c - '0' : 0;
}

// Letters are UTF-8 code points: every byte that is not a continuation byte starts one.
int LetterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::vector<stColorRun> SplitColorRuns(const std::string& text, const std::string& marker) {
    std::vector<stColorRun> runs;
    if (marker.empty()) {
        runs.push_back({0, text});
        return runs;
    }
    const size_t tagLength = marker.size() + 2;  // marker, digit, closing character
    size_t pos = 0;
    for (;;) {
        const size_t tag = text.find(marker, pos);
        if (tag == std::string::npos) {
            runs.push_back({0, text.substr(pos)});
            return runs;
        }
        runs.push_back({0, text.substr(pos, tag - pos)});
        // A text that ends inside a tag keeps that tail as plain text.
        if (tag + tagLength > text.size()) {
            runs.push_back({0, text.substr(tag)});
            return runs;
        }
        const int color = TagDigit(text, tag, marker.size());
        const size_t body = tag + tagLength;
        const size_t next = text.find(marker, body);
        if (next == std::string::npos) {
            runs.push_back({color, text.substr(body)});
            return runs;
        }
        runs.push_back({color, text.substr(body, next - body)});
        if (next + tagLength > text.size()) {
            runs.push_back({0, text.substr(next)});
            return runs;
        }
        // The same digit closes the run; another one opens the next run at once.
        pos = TagDigit(text, next, marker.size()) == color ? next + tagLength : next;
    }
}

}  // namespace

engine::Label* ZoScene::sCreateLabel(const std::string& text, float size, const engine::Size& dimensions,
                                     engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
    if (!g_pDataMgr)
        return engine::Label::createWithSystemFont(text, kFallbackFamily, size, dimensions, hAlign, vAlign);
    if (g_pDataMgr->useSystemFont)
        return engine::Label::createWithSystemFont(text, g_pDataMgr->fontName, size, dimensions, hAlign,
                                                   vAlign);
    return engine::Label::createWithTTF(text, g_pDataMgr->fontName, size, dimensions, hAlign, vAlign);
}

engine::Label* ZoScene::sCreateLevelLabel(const std::string& text, float size) {
    const char* font = g_pDataMgr ? g_pDataMgr->GetNumberFontName() : "";
    return engine::Label::createWithTTF(text, font, size, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                        engine::TextVAlignment::TOP);
}

void ZoScene::sSetLetterColor(const std::string& text, const std::string& marker, engine::Label* label) {
    if (!label) return;
    const std::vector<stColorRun> runs = SplitColorRuns(text, marker);
    std::string plain;
    for (const stColorRun& run : runs) plain += run.text;
    label->setString(plain);

    int letter = 0;
    for (const stColorRun& run : runs) {
        const int count = LetterCount(run.text);
        const engine::Color3B& tint = s_LetterColor[run.color >= 0 && run.color < 6 ? run.color : 0];
        for (int i = letter; i < letter + count; ++i) {
            // System fonts have no letter sprites: their text keeps one colour.
            if (engine::Sprite* sprite = label->getLetter(i)) {
                sprite->setVisible(true);
                sprite->setColor(tint);
            }
        }
        letter += count;
    }
}
