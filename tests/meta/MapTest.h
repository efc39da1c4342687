#pragma once
// The world map on a launched game: open it at an unlocked level, find its buttons and rows, and
// touch them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "frame/ZoScene.h"
#include "meta/MapBtn.h"
#include "meta/MapScene.h"
#include "meta/MapView.h"
#include "support/GameTest.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"

namespace metatest {

class MapTest : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LaunchToTitle();
    }

    // The map, built with `unlocked` as the unlocked level, its opening over.
    MapScene* openMap(int unlocked) {
        g_pDataMgr->unlockLevel = unlocked;
        current()->ChangeShadowScene(SCENE_MAP, 0);
        if (!runUntilSceneReady(SCENE_MAP)) return nullptr;
        return dynamic_cast<MapScene*>(running());
    }

    static MapBtn* button(MapView* view, int level) {
        for (MapBtn* b : ptest::findAll<MapBtn>(view)) {
            if (b->m_iLevel == level) return b;
        }
        return nullptr;
    }
    // The first node of that name below root, at any depth.
    static engine::Node* named(engine::Node* root, const std::string& name) {
        if (!root) return nullptr;
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* found = named(child, name)) return found;
        }
        return nullptr;
    }
    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static std::vector<int> visibleRows(MapView* view) {
        std::vector<int> rows;
        for (int i = 0; i < view->m_iNodeCount; ++i) {
            if (view->m_pMapNodes[i]->isVisible()) rows.push_back(i);
        }
        return rows;
    }
    static std::vector<int> range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }
};

}  // namespace metatest
