#pragma once
// The asset log and the asset policy.
//
// Outside input that is missing or bad (images, sprite frames, sheets, animation files, fonts,
// particle lists, shaders, plists, XML, skeleton files) never yields a null node or a crash under
// the default, lenient policy: the loader falls back (a placeholder, an empty dictionary, an
// unlinked program) and records one entry here, with the frame it happened in. Tests assert that
// the log is empty or holds exactly the entries they expect.
//
// AssetPolicy::strict(kinds) makes image, frame and shader loads of those kinds return null
// instead, so that the game's own null paths can be tested. Director::reset (and so every test's
// engine reset) empties the log and brings the lenient policy back.
//
// Thread rules: record() may be called from any thread; the rest on the main thread.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

enum class AssetKind {
    IMAGE,
    FRAME,
    SHEET,
    ANIMATION,
    FONT,
    PARTICLE,
    SHADER,
    PLIST,
    XML,
    SKELETON,
    TABLE,     // a packaged data table
    PATH,      // a packaged path file
    MANIFEST,  // the asset root's manifest
    LEVEL,     // a packaged level file
};

// "image", "frame", ...
const char* assetKindName(AssetKind kind);

struct AssetLogEntry {
    AssetKind kind;
    std::string name;    // as the caller gave it
    std::string detail;  // why: "missing", "not a dictionary", ...
    uint64_t frame;      // the director's frame count when it was recorded; 0 off the main thread
};

class AssetLog {
public:
    static void record(AssetKind kind, const std::string& name, const std::string& detail = "missing");
    static std::vector<AssetLogEntry> entries();
    static bool contains(AssetKind kind, const std::string& name);
    static size_t size();
    static void clear();
    // One line per entry, for failure messages.
    static std::string describe();
    // Called with every entry as it is recorded (on the recording thread, outside the log's lock);
    // nullptr stops it. Set it before other threads record.
    static void setListener(std::function<void(const AssetLogEntry&)> listener);
};

class AssetPolicy {
public:
    // Loads of these kinds return null instead of a fallback. Only the loaders that can return null
    // look at it: images (TextureCache, Sprite and its variants), frames
    // (Sprite::createWithSpriteFrameName) and shaders (ShaderProgram). Replaces the earlier set.
    static void strict(std::initializer_list<AssetKind> kinds);
    static void lenient();
    static bool isStrict(AssetKind kind);
};

}  // namespace engine
