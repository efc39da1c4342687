/*
 * Renders single lines of text into white pictures through SDL2_ttf, behind two caches. A request
 * to line() looks in the picture cache first, then asks FaceFor for an open font, and FaceFor
 * falls back to the bundled bytes when the named font gives none. Failures are cached as well, as
 * a face without a font or an empty picture, so they are not tried again on each call.
 */
#include "engine/raster/TextInk.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iterator>

#include "engine/core/FileUtils.h"

namespace engine {

namespace {

// An empty file counts as a failure, just like one that cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out->empty();
}

constexpr size_t kMaxCachedLines = 512;

}  // namespace

// The destructor body runs before the members are destroyed, so the font closes while its bytes
// still exist.
struct TextInk::Face {
    std::string bytes;  // SDL_ttf reads the font from these while it is open
    TTF_Font* font = nullptr;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

TextInk::TextInk() {
    if (!TTF_WasInit()) TTF_Init();
}

TextInk::~TextInk() { faces_.clear(); }

// The key holds the requested name, not the font it resolved to. The outline is part of it because
// SDL_ttf keeps the outline as state of the open font, so each width needs its own.
TextInk::Face* TextInk::FaceFor(const std::string& fontName, int pixelSize, int outline) {
    const auto key = std::make_tuple(fontName, pixelSize, outline);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();

    auto face = std::make_unique<Face>();
    const bool isFile = fontName.size() > 4 && (fontName.compare(fontName.size() - 4, 4, ".ttf") == 0 ||
                                                fontName.compare(fontName.size() - 4, 4, ".otf") == 0);
    if (isFile) face->bytes = FileUtils::getInstance()->getDataFromFile(fontName);
    if (face->bytes.empty()) {
        if (!bundledTried_) {
            // Set before the attempts, so the fallback files are looked for once per TextInk even
            // when none is found.
            bundledTried_ = true;
            bundledBytes_ = FileUtils::getInstance()->getDataFromFile(kBundledFont);
#ifdef TOV_BUNDLED_FONT_COPY
            if (bundledBytes_.empty()) ReadWholeFile(TOV_BUNDLED_FONT_COPY, &bundledBytes_);
#endif
            if (bundledBytes_.empty())
                ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &bundledBytes_);
        }
        face->bytes = bundledBytes_;
    }
    if (!face->bytes.empty()) {
        // The memory is not copied by SDL, so bytes must not change from here on. The 1 passed
        // below makes SDL_ttf free the stream itself.
        SDL_RWops* rw = SDL_RWFromConstMem(face->bytes.data(), int(face->bytes.size()));
        face->font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (face->font && outline > 0) TTF_SetFontOutline(face->font, outline);
    }
    Face* out = face.get();
    faces_[key] = std::move(face);
    return out;
}

bool TextInk::hasFont() { return FaceFor("", 12, 0)->font != nullptr; }

int TextInk::lineSkip(const std::string& fontName, int pixelSize) {
    Face* f = FaceFor(fontName, pixelSize, 0);
    return f->font ? TTF_FontLineSkip(f->font) : 0;
}

const Pixels* TextInk::line(const std::string& fontName, int pixelSize, int outline,
                            const std::string& text) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    const auto key = std::make_tuple(fontName, pixelSize, outline, text);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second.empty() ? nullptr : &it->second;
    // Emptied only on a miss and before the new entry goes in, so at most 512 lines are held. This
    // is what ends the life of pictures returned earlier.
    if (cache_.size() >= kMaxCachedLines) cache_.clear();

    // The entry exists before rendering starts, so each early return below leaves an empty picture
    // that answers later calls with null.
    Pixels& ink = cache_[key];
    Face* f = FaceFor(fontName, pixelSize, outline);
    if (!f->font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f->font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    ink = Pixels(rgba->w, rgba->h);
    bool any = false;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const uint32_t a = row[4 * x + 3];
            any = any || a != 0;
            // Colour is premultiplied: white at coverage 128 is stored as 128 in all four
            // channels.
            ink.at(x, y) = packPixel(a, a, a, a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Text that renders without ink, such as spaces, is stored as empty, so the first call and the
    // cached ones both give null.
    if (!any) ink = Pixels();
    return ink.empty() ? nullptr : &ink;
}

}  // namespace engine
