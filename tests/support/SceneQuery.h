#pragma once
// Reading the scene graph in tests: finding nodes, effective state, what was drawn, live objects.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace ptest {

// "a/b/c": each name a child of the one before, starting below `root`. Null when a step is missing.
engine::Node* find(engine::Node* root, const std::string& path);
// The first node with the tag below `root`, depth first in draw order.
engine::Node* findByTag(engine::Node* root, int tag);

// Every node of type T in the tree, root included, depth first in draw order.
template <class T>
void collectAll(engine::Node* node, std::vector<T*>* out) {
    if (!node) return;
    if (auto* t = dynamic_cast<T*>(node)) out->push_back(t);
    for (engine::Node* child : node->getChildren()) collectAll(child, out);
}
template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> out;
    collectAll(root, &out);
    return out;
}

// One line per node, indented by depth, with each node's description, its actions, timers, update
// and listeners, and whether the last render pass drew it.
std::string dumpTree(const engine::Node* root);

// Visible itself and through every ancestor.
bool isEffectivelyVisible(const engine::Node* node);
// Drawn by the last render pass.
bool wasDrawn(const engine::Node* node);
// Drawn by the last render pass, with the world point inside its content rectangle as drawn and
// through every clip, stencil and scissor in force where it was drawn.
bool isPointDrawn(const engine::Node* node, const engine::Vec2& worldPoint);
// The content rectangle in world points, now.
engine::Rect worldRect(const engine::Node* node);

// Live engine objects by type name, and of one type.
std::map<std::string, size_t> liveCounts();
size_t liveCount(const std::string& typeName);

}  // namespace ptest
