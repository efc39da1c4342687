#pragma once
// The board views' fixture: a stage on the engine test's running scene (StageTest) with the
// skeleton cache emptied before and after, so each test sees its own loads, and a view helper that
// puts a view on the stage's board layer as the puzzle does.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "play/SpineMgr.h"
#include "skeleton/SkeletonNode.h"
#include "support/BoardFixtureStage.h"

namespace viewtest {

// The name of the entry on a track of a skeleton, "" when none.
inline std::string On(skeleton::SkeletonNode* node, int track) {
    skeleton::TrackEntry* e = node ? node->getCurrent(track) : nullptr;
    return e ? e->animationName() : "";
}

class ViewTest : public ptest::StageTest {
protected:
    void SetUp() override {
        SpineMgr::sReleaseSkeletonData();
        StageTest::SetUp();
        Load(ptest::SingleCellBoard("1"));
    }
    void TearDown() override {
        StageTest::TearDown();
        SpineMgr::sReleaseSkeletonData();
    }

    // Adds a view made with `new` to the board layer and gives up the creation reference.
    template <class T>
    T* Place(T* view) {
        stage->boardLayer->addChild(view);
        view->release();
        return view;
    }
};

}  // namespace viewtest
