/*
 * Answers tests' questions about the live node tree. It walks children and parents itself and asks
 * the director's renderer, scheduler and event dispatcher for the rest. Nothing is kept between
 * calls, so each answer holds for the moment of the call, and what was drawn comes from the
 * renderer's own record. The node pointers handed out are borrowed from the tree.
 */
#include "support/SceneQuery.h"

#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"

namespace ptest {

engine::Node* find(engine::Node* root, const std::string& path) {
    engine::Node* at = root;
    std::istringstream parts(path);
    std::string name;
    bool any = false;
    while (at && std::getline(parts, name, '/')) {
        // Empty parts are skipped, so "/a//b/" finds the same node as "a/b".
        if (name.empty()) continue;
        at = at->getChildByName(name);
        any = true;
    }
    // A path without names, such as "" or "/", gives null and not the root.
    return any ? at : nullptr;
}

engine::Node* findByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        // A child's own tag is tested before its subtree; the root's tag is not tested at all.
        if (child->getTag() == tag) return child;
        if (engine::Node* deeper = findByTag(child, tag)) return deeper;
    }
    return nullptr;
}

namespace {
void dumpInto(const engine::Node* node, int depth, std::ostringstream& out) {
    engine::Director* d = engine::Director::getInstance();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node->getDescription();
    // A count of zero leaves its word out of the line.
    if (size_t n = node->getNumberOfRunningActions()) out << " actions=" << n;
    if (size_t n = d->getScheduler()->getTimerCountForTarget(node)) out << " timers=" << n;
    if (node->isUpdateScheduled()) out << " update";
    if (size_t n = d->getEventDispatcher()->getListenersForNode(node).size()) out << " listeners=" << n;
    if (wasDrawn(node)) out << " drawn";
    out << "\n";
    for (const engine::Node* child : node->getChildren()) dumpInto(child, depth + 1, out);
}
}  // namespace

std::string dumpTree(const engine::Node* root) {
    if (!root) return "(no scene)\n";
    std::ostringstream out;
    dumpInto(root, 0, out);
    return out.str();
}

bool isEffectivelyVisible(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    // A null node skips the loop and counts as not visible.
    return node != nullptr;
}

bool wasDrawn(const engine::Node* node) {
    return engine::Director::getInstance()->getRenderer()->wasDrawn(node);
}

bool isPointDrawn(const engine::Node* node, const engine::Vec2& worldPoint) {
    return engine::Director::getInstance()->getRenderer()->isPointDrawn(node, worldPoint);
}

engine::Rect worldRect(const engine::Node* node) {
    // The rectangle starts at 0,0 in the node's own space; the node must not be null.
    const engine::Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, s.width, s.height));
}

std::map<std::string, size_t> liveCounts() { return engine::liveObjectCountsByType(); }

size_t liveCount(const std::string& typeName) {
    const auto counts = liveCounts();
    auto it = counts.find(typeName);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace ptest
