/*
 * Turns test calls into touch, key and custom events on the engine's dispatcher. An injection
 * first builds a text describing itself and hands it to dispatcherFor; it dispatches if a
 * dispatcher comes back, and otherwise the text has joined one process-wide log. Compound inputs
 * are built from the single ones, so a tap made while input is off leaves two entries.
 */
#include "support/Inject.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace ptest {
namespace {

// The static local is built on first use and lives until the process ends, so entries from one
// test stay for the next unless cleared.
std::vector<std::string>& dropped() {
    static std::vector<std::string> log;
    return log;
}

// The dispatcher, or null (with the injection logged) while input is off.
engine::EventDispatcher* dispatcherFor(const std::string& what) {
    engine::Director* d = engine::Director::getInstance();
    // ADD_FAILURE marks the test as failed but does not return, so the injection still goes ahead.
    if (d->getPhase() != engine::Director::Phase::IDLE) ADD_FAILURE() << what << " injected inside a tick";
    engine::EventDispatcher* e = d->getEventDispatcher();
    if (e->isEnabled()) return e;
    dropped().push_back(what);
    return nullptr;
}

std::string touchText(const char* kind, int id, const engine::Vec2& p) {
    std::ostringstream out;
    out << kind << " " << id << " (" << p.x << ", " << p.y << ")";
    return out.str();
}

}  // namespace

void touchBegan(int id, const engine::Vec2& p) {
    if (auto* e = dispatcherFor(touchText("touchBegan", id, p))) e->dispatchTouchBegan(id, p);
}

void touchMoved(int id, const engine::Vec2& p) {
    if (auto* e = dispatcherFor(touchText("touchMoved", id, p))) e->dispatchTouchMoved(id, p);
}

void touchEnded(int id, const engine::Vec2& p) {
    if (auto* e = dispatcherFor(touchText("touchEnded", id, p))) e->dispatchTouchEnded(id, p);
}

void touchCancelled(int id, const engine::Vec2& p) {
    if (auto* e = dispatcherFor(touchText("touchCancelled", id, p))) e->dispatchTouchCancelled(id, p);
}

void tap(const engine::Vec2& p) {
    touchBegan(0, p);
    touchEnded(0, p);
}

void keyPressed(engine::EventKeyboard::KeyCode code) {
    if (auto* e = dispatcherFor("keyPressed " + std::to_string(static_cast<int>(code))))
        e->dispatchKey(code, true);
}

void keyReleased(engine::EventKeyboard::KeyCode code) {
    if (auto* e = dispatcherFor("keyReleased " + std::to_string(static_cast<int>(code))))
        e->dispatchKey(code, false);
}

void pressBack() {
    keyPressed(engine::EventKeyboard::KeyCode::KEY_BACK);
    // The dispatcher is looked up again here, so if handling the press switches input off, the
    // release is logged as dropped.
    keyReleased(engine::EventKeyboard::KeyCode::KEY_BACK);
}

void fireCustom(const std::string& name) {
    if (auto* e = dispatcherFor("custom " + name)) e->dispatchCustomEvent(name);
}

void fireRendererRecreated() { fireCustom("event_renderer_recreated"); }

const std::vector<std::string>& droppedInjections() { return dropped(); }

void clearDroppedInjections() { dropped().clear(); }

}  // namespace ptest
