#pragma once
// Stepped time for tests.
//
// ManualClock holds a wall clock and a monotonic clock that move only when the test sets or
// advances them. Thread-safe: workers may read while the test advances. MemEnv has one built in;
// FakeClock puts one in front of any other Env.
#include <atomic>
#include <cstdint>

#include "engine/os/Env.h"

namespace ptest {

class ManualClock {
public:
    // 2023-11-14 22:13:20 UTC; the monotonic clock starts at 1 s.
    static constexpr int64_t kStartUnixMicros = 1700000000LL * 1000000;
    static constexpr int64_t kStartMonotonicMicros = 1000000;

    int64_t unixSeconds() const { return floorDiv(unixMicros(), 1000000); }
    int64_t unixMicros() const { return unix_.load(); }
    int64_t monotonicMicros() const { return mono_.load(); }

    // The wall clock may be set anywhere, backwards included (the player changes the phone's time).
    void setUnixSeconds(int64_t s) { unix_.store(s * 1000000); }
    void setUnixMicros(int64_t us) { unix_.store(us); }
    // The monotonic clock never goes back: a smaller value is ignored.
    void setMonotonicMicros(int64_t us);
    // Moves both clocks; negative amounts are ignored.
    void advanceMicros(int64_t us);
    void advanceSeconds(double s) { advanceMicros(static_cast<int64_t>(s * 1e6 + (s >= 0 ? 0.5 : -0.5))); }

private:
    static int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
    std::atomic<int64_t> unix_{kStartUnixMicros};
    std::atomic<int64_t> mono_{kStartMonotonicMicros};
};

// Forwards everything to the target except the clocks, which come from its ManualClock.
// sleepMicros really sleeps (through the target) and does not move the fake time.
class FakeClock : public engine::EnvWrapper, public ManualClock {
public:
    explicit FakeClock(engine::Env* target) : EnvWrapper(target) {}

    int64_t unixSeconds() override { return ManualClock::unixSeconds(); }
    int64_t unixMicros() override { return ManualClock::unixMicros(); }
    int64_t monotonicMicros() override { return ManualClock::monotonicMicros(); }
};

inline void ManualClock::setMonotonicMicros(int64_t us) {
    int64_t cur = mono_.load();
    while (us > cur && !mono_.compare_exchange_weak(cur, us)) {
    }
}

inline void ManualClock::advanceMicros(int64_t us) {
    if (us <= 0) return;
    unix_.fetch_add(us);
    mono_.fetch_add(us);
}

}  // namespace ptest
