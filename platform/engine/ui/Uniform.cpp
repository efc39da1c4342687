/*
 * Keeps uniform values in the order they were set, for one frame at a time. The first record of a
 * different frame empties the list, and the lookups then match on frame, node and name. A frame of
 * 0 stands for the renderer's last pass. Node pointers are only compared here, not followed.
 */
#include "engine/ui/Uniform.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {
namespace {

std::vector<UniformLog::Entry> g_vEntries;
const Node* g_pDrawing = nullptr;

uint64_t LastPass() { return Director::getInstance()->getRenderer()->getLastFrame(); }

}  // namespace

bool UniformValue::operator==(const UniformValue& o) const {
    // Compares all four components whatever the type; the factories fill unused ones with zero, so
    // these do not make equal values differ.
    return type == o.type && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
}

std::string UniformValue::getDescription() const {
    char buf[96];
    switch (type) {
        case Type::FLOAT:
            std::snprintf(buf, sizeof buf, "%g", v[0]);
            break;
        case Type::VEC2:
            std::snprintf(buf, sizeof buf, "(%g, %g)", v[0], v[1]);
            break;
        case Type::VEC4:
            std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", v[0], v[1], v[2], v[3]);
            break;
    }
    return buf;
}

const std::vector<UniformLog::Entry>& UniformLog::entries() { return g_vEntries; }

void UniformLog::record(const Node* node, const ShaderProgram* program, const std::string& name,
                        const UniformValue& v) {
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    // Looking at the last entry is enough, because the list never mixes frames.
    if (!g_vEntries.empty() && g_vEntries.back().frame != frame) g_vEntries.clear();
    g_vEntries.push_back(Entry{frame, node, program, name, v});
}

bool UniformLog::lastValue(const Node* node, const std::string& name, UniformValue* out, uint64_t frame) {
    // If entries are from frame 7 and the last pass was 8, nothing matches and the result is
    // false.
    if (frame == 0) frame = LastPass();
    // Searching from the back finds the latest of several sets first.
    for (auto it = g_vEntries.rbegin(); it != g_vEntries.rend(); ++it) {
        if (it->frame == frame && it->node == node && it->name == name) {
            if (out) *out = it->value;
            return true;
        }
    }
    return false;
}

UniformMap UniformLog::valuesFor(const Node* node, uint64_t frame) {
    if (frame == 0) frame = LastPass();
    UniformMap out;
    for (const Entry& e : g_vEntries) {
        // Going forward, a later set overwrites an earlier one, which agrees with lastValue.
        if (e.frame == frame && e.node == node) out[e.name] = e.value;
    }
    return out;
}

void UniformLog::clear() {
    g_vEntries.clear();
    g_pDrawing = nullptr;
}

void UniformLog::setDrawingNode(const Node* node) { g_pDrawing = node; }
const Node* UniformLog::drawingNode() { return g_pDrawing; }

}  // namespace engine
