#pragma once
// Input injection. Each call dispatches at once, between ticks, in world design points. While the
// dispatcher is switched off the input reaches nobody and is logged as dropped.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Geometry.h"

namespace ptest {

void touchBegan(int id, const engine::Vec2& p);
void touchMoved(int id, const engine::Vec2& p);
void touchEnded(int id, const engine::Vec2& p);
void touchCancelled(int id, const engine::Vec2& p);
// Began and ended at p, finger 0.
void tap(const engine::Vec2& p);

void keyPressed(engine::EventKeyboard::KeyCode code);
void keyReleased(engine::EventKeyboard::KeyCode code);
// The back key, pressed then released.
void pressBack();

void fireCustom(const std::string& name);
// "event_renderer_recreated".
void fireRendererRecreated();

// Injections that reached nobody because input was switched off, e.g. "touchBegan 0 (160, 240)".
const std::vector<std::string>& droppedInjections();
void clearDroppedInjections();

}  // namespace ptest
