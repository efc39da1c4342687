// Skeleton fuzzing: any text given to the skeleton reader gives a description or none without a
// crash, every animation of a description gives finite poses, and a node made from it plays each
// animation on a track to its end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/AssetLog.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"

namespace {

// The reader needs a loader on an atlas, and an atlas needs its file: one in the temporary folder.
skeleton::AttachmentLoader* Loader() {
    static skeleton::AttachmentLoader* loader = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tov_skeleton_fuzz.atlas";
        std::ofstream(path) << "fuzz.png\n";
        skeleton::SkeletonAtlas* atlas = skeleton::SkeletonAtlas::create(path);
        if (!atlas) std::abort();
        return skeleton::AttachmentLoader::create(atlas);
    }();
    return loader;
}

void CheckFinite(const skeleton::RootPose& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.scaleX) || !std::isfinite(p.scaleY) ||
        !std::isfinite(p.rotation) || !(p.opacity >= 0 && p.opacity <= 1))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    skeleton::SkeletonJsonReader reader(Loader());
    reader.setScale(0.5f);
    skeleton::SkeletonData* description =
        reader.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    engine::AssetLog::clear();
    if (!description) {
        if (reader.getError().empty()) std::abort();
        return 0;
    }
    if (!description->findSkin("default")) std::abort();
    skeleton::SkeletonNode* node = skeleton::SkeletonNode::createWithData(description);
    int track = 0;
    for (const skeleton::AnimationData& a : description->getAnimations()) {
        if (!(a.duration >= 0)) std::abort();
        for (float t : {0.0f, a.duration / 3, a.duration, a.duration * 2}) CheckFinite(a.PoseAt(t));
        node->setAnimation(track % 4, a.name, track % 2 == 0);
        if (++track > 64) break;
    }
    for (int i = 0; i < 8; ++i) node->update(0.25f);
    CheckFinite(node->getPose());
    engine::drainAutoreleasePool();
    skeleton::disposeSkeletonData(description);
    engine::AssetLog::clear();
    return 0;
}
