#pragma once
// Run-on-main-thread queue: any thread posts closures; the director drains them once per frame
// (phase 1 of a tick), first in, first out. A closure posted while the queue drains, even from the
// main thread, runs in the next frame.
#include <cstddef>
#include <functional>

namespace engine {

void runOnMainThread(std::function<void()> fn);

// Runs the closures posted before this call. Main thread only (the director calls it).
// Returns how many ran.
size_t drainMainQueue();

size_t pendingMainQueue();
void clearMainQueue();

// The thread that counts as the engine's main thread (the one that first drains, or the one set).
void setMainThreadHere();
bool isMainThread();

}  // namespace engine
