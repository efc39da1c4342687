#pragma once
// Recording helpers for the engine-core tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace coretest {

struct Record {
    std::string who;
    std::string what;  // "start", "update", "stop"
    uint64_t frame;
    float t;
};

using Log = std::vector<Record>;

inline uint64_t currentFrame() { return engine::Director::getInstance()->getTotalFrames(); }

// An interval action that records its start, every update(t) and its stop, with the frame.
class Probe : public engine::ActionInterval {
public:
    static Probe* create(float duration, Log* log, std::string name) {
        auto* p = new Probe();
        p->initWithDuration(duration);
        p->log_ = log;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }
    Probe* clone() const override { return create(duration_, log_, name_); }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back({name_, "start", currentFrame(), 0});
    }
    void update(float t) override { log_->push_back({name_, "update", currentFrame(), t}); }
    void stop() override {
        log_->push_back({name_, "stop", currentFrame(), 0});
        ActionInterval::stop();
    }

private:
    Log* log_ = nullptr;
    std::string name_;
};

// The records of one kind ("update") for one probe.
inline std::vector<Record> recordsOf(const Log& log, const std::string& who, const std::string& what) {
    std::vector<Record> out;
    for (const Record& r : log) {
        if (r.who == who && r.what == what) out.push_back(r);
    }
    return out;
}

inline size_t countOf(const Log& log, const std::string& who, const std::string& what) {
    return recordsOf(log, who, what).size();
}

}  // namespace coretest
