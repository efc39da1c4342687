/*
 * Finds sprites and labels in a node tree and reads back what the last render pass logged. The
 * finders share one depth-first walk and differ in the node type, the predicate and whether they
 * stop at the first match. The typed uniform readers go through one lookup that fails the test
 * when the node has no such value.
 */
#include "support/UiQuery.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace ptest {
namespace {

template <class T, class Pred>
void Collect(engine::Node* n, const Pred& pred, std::vector<T*>* out, bool firstOnly) {
    // With firstOnly, a filled `out` ends the search: the calls still to come for siblings and
    // ancestors' siblings return here at once. The vector must therefore be empty when such a
    // search starts.
    if (!n || (firstOnly && !out->empty())) return;
    if (auto* t = dynamic_cast<T*>(n)) {
        if (pred(t)) out->push_back(t);
    }
    // Children are searched whether or not the node itself matched, so matches nested in matches
    // are found too.
    for (engine::Node* child : n->getChildren()) Collect(child, pred, out, firstOnly);
}

}  // namespace

engine::Sprite* findByImage(engine::Node* root, const std::string& name) {
    std::vector<engine::Sprite*> out;
    Collect<engine::Sprite>(
        root, [&](engine::Sprite* s) { return s->getResourceName() == name; }, &out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<engine::Sprite*> findAllByImage(engine::Node* root, const std::string& name) {
    std::vector<engine::Sprite*> out;
    Collect<engine::Sprite>(
        root, [&](engine::Sprite* s) { return s->getResourceName() == name; }, &out, false);
    return out;
}

engine::Label* findLabel(engine::Node* root, const std::string& text) {
    std::vector<engine::Label*> out;
    Collect<engine::Label>(
        root, [&](engine::Label* l) { return l->getString() == text; }, &out, true);
    return out.empty() ? nullptr : out.front();
}

bool uniformDrawn(const engine::Node* node, const std::string& name, engine::UniformValue* out) {
    return engine::UniformLog::lastValue(node, name, out);
}

namespace {
engine::UniformValue Need(const engine::Node* node, const std::string& name) {
    engine::UniformValue v;
    // ADD_FAILURE does not end the test, so the caller still gets `v` as it was constructed and
    // carries on.
    if (!uniformDrawn(node, name, &v))
        ADD_FAILURE() << "uniform \"" << name << "\" was not drawn for the node";
    return v;
}
}  // namespace

float uniformFloat(const engine::Node* node, const std::string& name) { return Need(node, name).asFloat(); }
engine::Vec2 uniformVec2(const engine::Node* node, const std::string& name) {
    return Need(node, name).asVec2();
}
engine::Vec4 uniformVec4(const engine::Node* node, const std::string& name) {
    return Need(node, name).asVec4();
}

const std::vector<engine::Renderer::ScissorRecord>& scissorLog() {
    return engine::Director::getInstance()->getRenderer()->getScissorLog();
}

std::string assetLogText() { return engine::AssetLog::describe(); }

}  // namespace ptest
