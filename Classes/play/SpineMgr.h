#pragma once
// The cache of the eight skeleton descriptions by index: 0 pieces, 1 hammer, 2 mascot, 3 piece
// effects, 4 water, 5 clear water, 6 soda, 7 treasure goal. Indexes 0 to 2 load at start-up, the
// others on first use; nothing is unloaded before the application is released, so every later node
// of an index costs only an animation instance. A failed load leaves the slot empty and the next
// request tries again.
//
// Main thread only.
namespace skeleton {
class AttachmentLoader;
class SkeletonAtlas;
class SkeletonData;
}  // namespace skeleton

class SpineMgr {
public:
    static constexpr int kSkeletons = 8;
    static constexpr int kLoadedAtStart = 3;

    // Loads indexes 0, 1 and 2 (the pieces, the hammer, the mascot). Once per launch.
    static void sInitSkeletonData();
    // The description of the index, loaded first when its slot is empty; none for an index outside
    // 0 to 7 (nothing is loaded) or when the files cannot be read.
    static skeleton::SkeletonData* sGetSkeletonData(int index);
    // Releases the runtime's two-colour batch, disposes of every loaded description, atlas and
    // loader, empties the slots and disposes of the runtime's static state. Safe to call again.
    static void sReleaseSkeletonData();

    // Skeletons loaded now.
    static int sLoadedCount();

    static skeleton::SkeletonData* s_pSkeletonData[kSkeletons];
    static skeleton::SkeletonAtlas* s_pAtlas[kSkeletons];
    static skeleton::AttachmentLoader* s_pAttachmentLoader[kSkeletons];

    SpineMgr() = delete;

private:
    static bool sLoad(int index);
};
