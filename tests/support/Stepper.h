#pragma once
// Frame stepping for tests. Every wait is capped by a frame count, so a test never hangs; reaching
// the cap fails the test with the frame count, what is still pending and a dump of the running
// scene.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ptest {

constexpr double kFrameDt = 1.0 / 60.0;

class Stepper {
public:
    explicit Stepper(double dt = kFrameDt) : dt_(dt) {}

    double dt() const { return dt_; }
    void setDt(double dt) { dt_ = dt; }

    // One frame of dt (or of the given dt).
    void tick();
    void tick(double dt);
    void ticks(int n);
    // The fewest frames of dt whose sum reaches `seconds` (sum + 1 µs >= seconds). Returns them.
    int runFor(double seconds);
    // Ticks until pred() holds, checking before each frame. Gives up after maxFrames frames:
    // ADD_FAILURE with the report, and false. Returns true at once when pred() already holds.
    bool runUntil(const std::function<bool()>& pred, int maxFrames, const std::string& what = "condition");
    // runUntil(isIdle).
    bool runUntilIdle(int maxFrames);

    // Frames this stepper ran.
    uint64_t frames() const { return frames_; }

private:
    double dt_;
    uint64_t frames_ = 0;
};

// Idle: the main queue is empty, no worker task and no pending-source work is waiting, no scene
// swap or end is pending, and no finite action runs. Repeat-forever actions, timers and updates do
// not count.
bool isIdle();
// What keeps the engine from being idle, in one line.
std::string pendingReport();

// Outside work that idle waits for (a fake's scripted events): a name and a count. Returns an id.
int addPendingSource(const std::string& name, std::function<size_t()> count);
void removePendingSource(int id);

// Called with the unscaled dt before each tick a Stepper runs (a fake clock advances here).
// Returns an id.
int addTickListener(std::function<void(double dt)> listener);
void removeTickListener(int id);

}  // namespace ptest
