#pragma once
// Scene: the root of a tree the director runs. Its size is the window size when it is made; it
// ignores the anchor for its position, so its origin is its bottom left.
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    // Autoreleased.
    static Scene* create();
    bool init() override;
};

}  // namespace engine
