/*
 * Finds out how large an image is without decoding it, and keeps one texture for each resolved
 * path. addImage tries the cache, then the manifest, then the PNG or JPEG header, and settles on
 * the placeholder size when these fail. Map entries are keyed by full path, or by the given name
 * for a missing image, and own the reference that creation gave. The shared placeholder is kept
 * apart from the map, so lookups and the removal of unused textures do not touch it.
 */
#include "engine/ui/TextureCache.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/UiCaches.h"

namespace engine {

// ---- Texture2D ----

float pointsPerPixel() {
    const float f = Director::getInstance()->getContentScaleFactor();
    return f > 0 ? 1.0f / f : 1.0f;
}

Texture2D::Texture2D(std::string name, std::string path, int w, int h, bool placeholder)
    : name_(std::move(name)),
      path_(std::move(path)),
      pixelsWide_(w),
      pixelsHigh_(h),
      placeholder_(placeholder) {}

Size Texture2D::getContentSize() const {
    // Computed on each call, so a changed content scale factor takes effect at once; at factor 2,
    // 101 pixels give 50.5 points.
    const float k = pointsPerPixel();
    return Size(float(pixelsWide_) * k, float(pixelsHigh_) * k);
}

std::string Texture2D::getDescription() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %dx%d px%s refs=%u", pixelsWide_, pixelsHigh_,
                  placeholder_ ? " placeholder" : "", getReferenceCount());
    // The name is joined outside the fixed buffer, so a long path is not cut off.
    return "\"" + name_ + "\"" + buf;
}

// ---- Headers ----

namespace {

uint32_t Be32(const std::string& b, size_t at) {
    // Each byte goes through uint8_t first: where char is signed, a byte such as 0x89 would
    // otherwise widen to a negative number and spoil the upper bits. The caller must have checked
    // that four bytes exist at this offset.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1]));
}

// The upper bound also ensures that the sizes fit in an int when the callers convert them.
bool SaneSize(uint32_t w, uint32_t h) { return w > 0 && h > 0 && w <= 65536 && h <= 65536; }

bool PngSize(const std::string& b, int* w, int* h) {
    static const char kSig[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach to the end of the height: signature at 0 to 7, chunk length at 8, chunk type
    // at 12, width at 16, height at 20.
    if (b.size() < 24 || b.compare(0, 8, kSig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    const uint32_t pw = Be32(b, 16), ph = Be32(b, 20);
    if (!SaneSize(pw, ph)) return false;
    *w = int(pw);
    *h = int(ph);
    return true;
}

// Walks the marker segments after the two opening bytes until a frame header gives the size. The
// outputs are written only on success.
bool JpegSize(const std::string& b, int* w, int* h) {
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF) return false;
        const uint8_t marker = uint8_t(b[i + 1]);
        // Several 0xFF bytes may stand before a marker, so advance by one and look again.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        const uint32_t len = Be16(b, i + 2);
        // The length counts its own two bytes, so a smaller value is broken.
        if (len < 2) return false;
        // C4, C8 and CC lie within the range of the frame headers but are not frame headers;
        // reading a size from them would give nonsense.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make nine bytes. Height comes
            // before width, the reverse of PNG.
            if (i + 9 > b.size()) return false;
            const uint32_t ph = Be16(b, i + 5), pw = Be16(b, i + 7);
            if (!SaneSize(pw, ph)) return false;
            *w = int(pw);
            *h = int(ph);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame header
        // Skips the marker's two bytes and the segment: from offset 2 with length 16, the next
        // marker is at 20.
        i += 2 + len;
    }
    return false;
}

}  // namespace

bool readImageHeaderSize(const std::string& bytes, int* widthPx, int* heightPx) {
    return PngSize(bytes, widthPx, heightPx) || JpegSize(bytes, widthPx, heightPx);
}

// ---- TextureCache ----

TextureCache* TextureCache::getInstance() {
    static TextureCache* s_pCache = new TextureCache();
    ensureUiCachesRegistered();
    return s_pCache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = path.empty() ? std::string() : fu->fullPathForFilename(path);
    // Two names that resolve to the same file share one texture, which keeps the name of the first
    // request. An empty path is not looked up and counts as missing.
    const std::string key = full.empty() ? path : full;
    auto it = textures_.find(key);
    // This comes before the strict check, so a placeholder cached under a lenient policy is still
    // returned after the policy turns strict.
    if (it != textures_.end()) return it->second;
    if (full.empty()) {
        AssetLog::record(AssetKind::IMAGE, path, "missing");
        // Nothing is cached here, so under the strict policy each request for the missing image is
        // logged again.
        if (AssetPolicy::isStrict(AssetKind::IMAGE)) return nullptr;
        auto* t =
            new Texture2D(path, path, Texture2D::kPlaceholderPixels, Texture2D::kPlaceholderPixels, true);
        textures_[key] = t;
        return t;
    }

    int w = 0, h = 0;
    // A size in the manifest spares reading the file.
    if (!fu->getManifestSize(full, &w, &h)) {
        const std::string bytes = fu->getDataFromFile(full);
        if (!readImageHeaderSize(bytes, &w, &h)) {
            // Listed in the manifest without a size and not packaged as a file: nothing is wrong.
            if (!bytes.empty())
                AssetLog::record(AssetKind::IMAGE, path, "no size in the manifest or the file header");
            w = h = Texture2D::kPlaceholderPixels;
        }
    }
    auto* t = new Texture2D(path, full, w, h, false);
    textures_[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    // The name is tried as given first, because a missing image is cached under it and has no full
    // path.
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second;
}

Texture2D* TextureCache::getPlaceholderTexture() {
    if (!placeholder_) {
        placeholder_ =
            new Texture2D("", "", Texture2D::kPlaceholderPixels, Texture2D::kPlaceholderPixels, true);
    }
    return placeholder_;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Searches by pointer, since the texture may be stored under its full path or its name. A
    // texture outside the map, such as the shared placeholder, is left alone.
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (Texture2D* t = getTextureForKey(path)) removeTexture(t);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference; a texture that a frame still holds has more
        // and stays.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* t = it->second;
            it = textures_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // As with the frames, the map is emptied before the first release.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& kv : all) kv.second->release();
    if (placeholder_) {
        placeholder_->release();
        placeholder_ = nullptr;
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    for (const auto& kv : textures_) out += kv.second->getDescription() + "\n";
    return out;
}

}  // namespace engine
