/*
 * Keeps booleans and integers together in one map, setBool storing 0 or 1 through setInt, and
 * copies the whole map aside on each flush. Getters read the live map, so a value shows before it
 * is flushed.
 */
#include "support/MemKeyValueStore.h"

#include <cassert>

#include "engine/core/MainQueue.h"

namespace ptest {

bool MemKeyValueStore::getBool(const std::string& key, bool def) {
    assert(engine::isMainThread());
    auto it = live_.find(key);
    // Any non-zero integer reads as true: after setInt(key, 2), getBool(key) gives true.
    return it == live_.end() ? def : it->second != 0;
}

int MemKeyValueStore::getInt(const std::string& key, int def) {
    assert(engine::isMainThread());
    auto it = live_.find(key);
    return it == live_.end() ? def : it->second;
}

void MemKeyValueStore::setBool(const std::string& key, bool v) { setInt(key, v ? 1 : 0); }

void MemKeyValueStore::setInt(const std::string& key, int v) {
    assert(engine::isMainThread());
    live_[key] = v;
}

void MemKeyValueStore::flush() {
    assert(engine::isMainThread());
    flushed_ = live_;
    ++flushes_;
}

void MemKeyValueStore::clear() {
    live_.clear();
    flushed_.clear();
    flushes_ = 0;
}

}  // namespace ptest
