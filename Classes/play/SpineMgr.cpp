#include "play/SpineMgr.h"

bool SpineMgr::s_bLoaded[SpineMgr::kSkeletons] = {};

void SpineMgr::sInitSkeletonData() {
    for (int i = 0; i < kLoadedAtStart; ++i) s_bLoaded[i] = true;
}

void SpineMgr::sReleaseSkeletonData() {
    for (bool& loaded : s_bLoaded) loaded = false;
}

int SpineMgr::sLoadedCount() {
    int n = 0;
    for (bool loaded : s_bLoaded) n += loaded ? 1 : 0;
    return n;
}
