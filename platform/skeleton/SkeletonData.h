#pragma once
// Skeleton descriptions and the chain that loads them: an atlas from the ".atlas" file, an attachment
// loader on the atlas, a reader with a scale, and the description read from the ".json" file.
//
// The description file is our own text format:
//   { "format": "zo-skeleton", "version": 1, "size": [w, h], "anchor": [ax, ay],
//     "skins": ["n_red", {"name": "rb", "picture": "piece/rb.png"}, ...],
//     "animations": { "jelly": { "duration": 0.5,
//                                "events": [ { "time": 0.2, "name": "land" } ],
//                                "keys": [ { "time": 0, "scale": 1 }, { "time": 0.25, "sy": 0.8 } ] } } }
// "size" (points at scale 1), "anchor" (the point of that rectangle at the skeleton's root, from
// (0, 0) bottom left to (1, 1) top right; the middle by default) and every "picture", "events" and
// "keys" are optional. The skin
// "default" always exists. A key frame sets the root's offset ("x", "y", points at scale 1), scale
// ("scale", or "sx"/"sy"), rotation (degrees, clockwise) and opacity (0 to 1) at its time; fields a
// key leaves out keep the previous key's values, and the pose between keys is linear.
//
// Bad input never crashes: a missing atlas or file, or a text that is not the format, gives null
// with getError() set and an asset-log entry.
// Unusable entries (a negative or non-numeric duration, a key without a time) are left out.
//
// Ownership: every create/read hands the caller one object, freed by its dispose call. The live
// counts check loads against disposals. Main thread only.
#include <cstddef>
#include <string>
#include <vector>

namespace skeleton {

struct EventData {
    float time = 0;
    std::string name;
};

// The root's pose; the identity by default.
struct RootPose {
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    float opacity = 1;
};

struct KeyFrame {
    float time = 0;
    RootPose pose;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<EventData> events;  // by time
    std::vector<KeyFrame> keys;     // by time; none: the animation leaves the pose alone

    // The pose at `time` (clamped to the keys' span).
    RootPose PoseAt(float time) const;
};

struct SkinData {
    std::string name;
    std::string picture;  // "" for none
};

class SkeletonData {
public:
    const std::string& getPath() const { return path_; }
    float getScale() const { return scale_; }
    // Points, already scaled.
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }
    // The root's place in the size rectangle, normalised.
    float getAnchorX() const { return anchorX_; }
    float getAnchorY() const { return anchorY_; }

    // Null when the description has none of that name.
    const SkinData* findSkin(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
    const std::vector<SkinData>& getSkins() const { return skins_; }
    const std::vector<AnimationData>& getAnimations() const { return animations_; }

private:
    friend class SkeletonJsonReader;
    friend void disposeSkeletonData(SkeletonData* data);
    SkeletonData();
    ~SkeletonData();

    std::string path_;
    float scale_ = 1;
    float width_ = 0;
    float height_ = 0;
    float anchorX_ = 0.5f;
    float anchorY_ = 0.5f;
    std::vector<SkinData> skins_;
    std::vector<AnimationData> animations_;
};

class SkeletonAtlas {
public:
    // Null (and an asset-log entry) when the file is missing.
    static SkeletonAtlas* create(const std::string& path);
    static void dispose(SkeletonAtlas* atlas);
    const std::string& getPath() const { return path_; }

private:
    explicit SkeletonAtlas(std::string path);
    ~SkeletonAtlas();
    std::string path_;
};

class AttachmentLoader {
public:
    // Null for a null atlas.
    static AttachmentLoader* create(SkeletonAtlas* atlas);
    static void dispose(AttachmentLoader* loader);
    SkeletonAtlas* getAtlas() const { return atlas_; }

private:
    explicit AttachmentLoader(SkeletonAtlas* atlas);
    ~AttachmentLoader();
    SkeletonAtlas* atlas_;
};

class SkeletonJsonReader {
public:
    // A null loader makes every read fail.
    explicit SkeletonJsonReader(AttachmentLoader* loader);
    // The factor applied to the file's coordinates (size and key-frame offsets); 1 by default.
    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }
    // The description, or null with getError() set.
    SkeletonData* readSkeletonDataFile(const std::string& path);
    // The same from a text already read; `path` names it in errors.
    SkeletonData* readSkeletonData(const std::string& text, const std::string& path);
    const std::string& getError() const { return error_; }

private:
    SkeletonData* Fail(const std::string& path, const std::string& why);

    AttachmentLoader* loader_;
    float scale_ = 1;
    std::string error_;
};

void disposeSkeletonData(SkeletonData* data);

// The runtime's shared state. Each is safe once and again, in any order.
void releaseSharedBatch();
void releaseTwoColorBatch();
void disposeRuntimeStatics();

// Live objects of the chain, and how often each shared release has run (for tests).
struct LiveCounts {
    size_t atlases = 0;
    size_t loaders = 0;
    size_t data = 0;
};
LiveCounts liveCounts();
struct ReleaseCounts {
    int sharedBatch = 0;
    int twoColorBatch = 0;
    int runtimeStatics = 0;
};
ReleaseCounts releaseCounts();
// Back to nothing released (a new launch in the same process).
void resetReleaseCounts();

}  // namespace skeleton
