/*
 * Holds the game's three entry functions in separate atomic pointers; each deliver function loads
 * its own, calls it on the calling thread and reports whether there was one.
 */
#include "host/NativeEntries.h"

#include <atomic>

namespace host {
namespace {

std::atomic<void (*)(int, int)> g_argInt1{nullptr};
std::atomic<void (*)(int, const char*)> g_argChar1{nullptr};
std::atomic<void (*)(int, const char*, const char*)> g_argChar2{nullptr};

}  // namespace

void setNativeEntries(const NativeEntries& entries) {
    // The three stores are independent, so a delivery running meanwhile may find one entry
    // replaced and another still old.
    g_argInt1.store(entries.argInt1, std::memory_order_release);
    g_argChar1.store(entries.argChar1, std::memory_order_release);
    g_argChar2.store(entries.argChar2, std::memory_order_release);
}

bool deliverArgInt1(int command, int value) {
    // One load into a local keeps the null test and the call on the same pointer.
    auto fn = g_argInt1.load(std::memory_order_acquire);
    if (!fn) return false;
    fn(command, value);
    return true;
}

bool deliverArgChar1(int command, const char* text) {
    auto fn = g_argChar1.load(std::memory_order_acquire);
    if (!fn) return false;
    fn(command, text ? text : "");
    return true;
}

bool deliverArgChar2(int command, const char* first, const char* second) {
    auto fn = g_argChar2.load(std::memory_order_acquire);
    if (!fn) return false;
    fn(command, first ? first : "", second ? second : "");
    return true;
}

}  // namespace host
