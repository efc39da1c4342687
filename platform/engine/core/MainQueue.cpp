/*
 * Passes closures from posting threads to the main thread through one mutex-guarded deque. Posting
 * appends under the lock, while draining and clearing swap the deque out and finish unlocked. The
 * main thread's id has its own mutex and flag.
 */
#include "engine/core/MainQueue.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
std::atomic<bool> g_haveMain{false};
std::thread::id g_mainId;
std::mutex g_idMutex;

}  // namespace

void runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

size_t drainMainQueue() {
    if (!g_haveMain.load(std::memory_order_acquire)) setMainThreadHere();
    // Take only what was posted before the drain began: closures posted meanwhile wait a frame.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The closures run after the lock is gone, so one that posts again does not deadlock.
        batch.swap(g_queue);
    }
    size_t n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

size_t pendingMainQueue() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

void clearMainQueue() {
    // Outlives the lock, so destructors of captured objects may use the queue.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        dropped.swap(g_queue);
    }
}

void setMainThreadHere() {
    std::lock_guard<std::mutex> lock(g_idMutex);
    g_mainId = std::this_thread::get_id();
    g_haveMain.store(true, std::memory_order_release);
}

bool isMainThread() {
    // Until a thread is recorded, every caller counts as main.
    if (!g_haveMain.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(g_idMutex);
    return std::this_thread::get_id() == g_mainId;
}

}  // namespace engine
