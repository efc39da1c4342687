/*
 * Converts between image files and premultiplied pixels with SDL2_image. Decoding turns the loaded
 * surface into RGBA bytes and multiplies colour by alpha; encoding divides it out again through
 * colorAt, since PNG stores straight alpha. The temporary surfaces are freed before the functions
 * return.
 */
#include "engine/raster/Pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

namespace engine {

namespace {

// SDL_image's PNG and JPEG loaders need their libraries loaded once; no video is involved.
void InitImageLoaders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace

Color4B Pixels::colorAt(int x, int y) const {
    const uint32_t p = at(x, y);
    const uint32_t a = p >> 24;
    // Undoes the premultiplication, rounded: red 64 at alpha 128 gives (64 × 255 + 64) / 128 =
    // 128. Alpha 0 has no colour to recover and would divide by zero.
    auto un = [a](uint32_t c) { return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); };
    return Color4B(un(p & 0xFF), un((p >> 8) & 0xFF), un((p >> 16) & 0xFF), uint8_t(a));
}

// On failure `out` keeps its old contents, as it is assigned after the last check.
bool decodeImage(const std::string& bytes, Pixels* out) {
    if (bytes.empty()) return false;
    InitImageLoaders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    // The 1 makes the loader close rw, also when it fails.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    // Gives the bytes in the order R, G, B, A whatever the file's own format.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    *out = Pixels(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 × width.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + 4 * x;
            const uint32_t a = p[3];
            // 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            out->at(x, y) =
                packPixel((p[0] * a + 127) / 255, (p[1] * a + 127) / 255, (p[2] * a + 127) / 255, a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

namespace {

// A straight-alpha surface of the pixels, or null.
SDL_Surface* StraightSurface(const Pixels& pixels) {
    // The caller frees the surface.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < pixels.width; ++x) {
            const Color4B c = pixels.colorAt(x, y);
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace

std::string encodePng(const Pixels& pixels) {
    if (pixels.empty()) return {};
    InitImageLoaders();
    SDL_Surface* s = StraightSurface(pixels);
    if (!s) return {};
    // Deflate never grows the data by much; the slack covers the headers of a tiny picture.
    std::string buffer(pixels.data.size() * 4 + pixels.data.size() / 8 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    std::string out;
    // The 0 keeps rw open, so that its position can be read: that is the number of bytes written,
    // and the unused rest of the buffer is cut off.
    if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) out = buffer.substr(0, size_t(SDL_RWtell(rw)));
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

bool savePng(const Pixels& pixels, const std::string& path, std::string* error) {
    if (pixels.empty()) {
        if (error) *error = "no pixels";
        return false;
    }
    InitImageLoaders();
    SDL_Surface* s = StraightSurface(pixels);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = path + ": " + SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
