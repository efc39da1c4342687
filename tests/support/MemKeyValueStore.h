#pragma once
// The test key-value store: values in memory, flushes counted. What was last flushed is kept apart
// from the live values, so a test can see what reached "disk" and can drop what did not. Lives in
// its MemEnv, so it survives a relaunch of the game on the same Env. Main thread only, like the
// real store.
#include <map>
#include <string>

#include "engine/core/KeyValueStore.h"

namespace ptest {

class MemKeyValueStore : public engine::KeyValueStore {
public:
    bool getBool(const std::string& key, bool def = false) override;
    int getInt(const std::string& key, int def = 0) override;
    void setBool(const std::string& key, bool v) override;
    void setInt(const std::string& key, int v) override;
    void flush() override;

    int flushCount() const { return flushes_; }
    bool has(const std::string& key) const { return live_.count(key) != 0; }
    // Booleans read as 0 or 1.
    const std::map<std::string, int>& liveValues() const { return live_; }
    const std::map<std::string, int>& flushedValues() const { return flushed_; }
    // A crash: the live values go back to the last flushed ones.
    void dropUnflushed() { live_ = flushed_; }
    // Empty, nothing flushed, count 0.
    void clear();

private:
    std::map<std::string, int> live_;
    std::map<std::string, int> flushed_;
    int flushes_ = 0;
};

}  // namespace ptest
