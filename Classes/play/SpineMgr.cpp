/*
 * Loads skeleton descriptions from atlas and JSON files and keeps them in three static arrays that
 * share one index. Requests go through sGetSkeletonData, which checks the index and calls sLoad
 * for an empty slot. Release empties the arrays, so a later request would load from the files
 * again.
 */
#include "play/SpineMgr.h"

#include <string>

#include "skeleton/SkeletonData.h"

skeleton::SkeletonData* SpineMgr::s_pSkeletonData[SpineMgr::kSkeletons] = {};
skeleton::SkeletonAtlas* SpineMgr::s_pAtlas[SpineMgr::kSkeletons] = {};
skeleton::AttachmentLoader* SpineMgr::s_pAttachmentLoader[SpineMgr::kSkeletons] = {};

namespace {

// The base path gets ".atlas" and ".json" appended, so "spine/hammer" names both of its files.
struct SkeletonFile {
    const char* base;
    float scale;
};

// The water, clear-water and soda figures are read at the reader's own scale.
constexpr SkeletonFile kFiles[SpineMgr::kSkeletons] = {
    {"spine/piece", 0.5f}, {"spine/hammer", 0.5f},     {"spine/girl", 0.5f},      {"spine/piece_eff", 0.5f},
    {"spine/water", 1.0f}, {"spine/clearwater", 1.0f}, {"spine/sodaclear", 1.0f}, {"spine/t_goal", 0.4f},
};

}  // namespace

// Does not check the index, so callers must keep it in range. The three slots are filled only
// after the JSON is read; on failure the loader and atlas are disposed of and the slots stay
// untouched.
bool SpineMgr::sLoad(int index) {
    const SkeletonFile& file = kFiles[index];
    std::string base = file.base;
    skeleton::SkeletonAtlas* atlas = skeleton::SkeletonAtlas::create(base + ".atlas");
    skeleton::AttachmentLoader* loader = skeleton::AttachmentLoader::create(atlas);
    skeleton::SkeletonJsonReader reader(loader);
    // Must precede the read, because the reader applies the scale while it parses.
    reader.setScale(file.scale);
    skeleton::SkeletonData* data = loader ? reader.readSkeletonDataFile(base + ".json") : nullptr;
    if (!data) {
        skeleton::AttachmentLoader::dispose(loader);
        skeleton::SkeletonAtlas::dispose(atlas);
        return false;
    }
    s_pAtlas[index] = atlas;
    s_pAttachmentLoader[index] = loader;
    s_pSkeletonData[index] = data;
    return true;
}

void SpineMgr::sInitSkeletonData() {
    for (int i = 0; i < kLoadedAtStart; ++i) sGetSkeletonData(i);
}

skeleton::SkeletonData* SpineMgr::sGetSkeletonData(int index) {
    if (index < 0 || index >= kSkeletons) return nullptr;
    if (!s_pSkeletonData[index]) sLoad(index);
    return s_pSkeletonData[index];
}

void SpineMgr::sReleaseSkeletonData() {
    skeleton::releaseTwoColorBatch();
    for (int i = 0; i < kSkeletons; ++i) {
        // Taken down in reverse order of creation: the description was built through the loader,
        // and the loader from the atlas. Pointers handed out earlier are invalid from here on.
        skeleton::disposeSkeletonData(s_pSkeletonData[i]);
        skeleton::AttachmentLoader::dispose(s_pAttachmentLoader[i]);
        skeleton::SkeletonAtlas::dispose(s_pAtlas[i]);
        s_pSkeletonData[i] = nullptr;
        s_pAttachmentLoader[i] = nullptr;
        s_pAtlas[i] = nullptr;
    }
    skeleton::disposeRuntimeStatics();
}

int SpineMgr::sLoadedCount() {
    int n = 0;
    for (skeleton::SkeletonData* data : s_pSkeletonData) n += data ? 1 : 0;
    return n;
}
