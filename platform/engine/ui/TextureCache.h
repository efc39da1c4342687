#pragma once
// TextureCache: maps an image path to its texture. The size comes from the asset manifest, else the
// PNG or JPEG header of the file, else the placeholder size.
//
// A missing image gives a placeholder texture (flagged, 35 × 35 points) and an asset-log entry; it is
// cached under the name given, so the log notes each missing image once while it stays cached.
// Under AssetPolicy::strict(IMAGE) a missing image gives null instead (and is still logged).
// An image the manifest lists without a size gets the placeholder size (not the flag); so does a
// file whose header cannot be read, which is also logged.
//
// The cache holds one reference to each texture; sprites and frames hold their own.
// Main thread only.
#include <map>
#include <string>

#include "engine/ui/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the image; see above for missing images. Never null unless strict.
    Texture2D* addImage(const std::string& path);
    // The cached texture under this name or full path, or null.
    Texture2D* getTextureForKey(const std::string& path) const;
    // A shared placeholder texture, for things that have no image at all (a missing sprite frame).
    Texture2D* getPlaceholderTexture();

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return textures_.size(); }
    // One line per texture, for failure messages.
    std::string getCachedTextureInfo() const;

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> textures_;  // retained
    Texture2D* placeholder_ = nullptr;            // retained
};

// Image size from the first bytes of a PNG or JPEG file; false when neither header is found.
bool readImageHeaderSize(const std::string& bytes, int* widthPx, int* heightPx);

}  // namespace engine
