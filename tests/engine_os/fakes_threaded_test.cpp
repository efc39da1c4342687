// The recording fakes called from several threads at once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/TaskPool.h"
#include "engine/os/Env.h"
#include "support/FakeHost.h"
#include "support/MemEnv.h"
#include "support/RecordingAudio.h"

namespace {

// Calls one recording fake from several threads at once and checks that no entry is lost or mixed
// up. The audio test goes through AudioEngine and looks at thread ids, effect ids and the number
// of calls, and the host test counts commands and pending notifications. Logs are read after the
// joins, when no thread can add to them.
TEST(RecordingAudioThreaded, LogsEveryCallFromEveryThread) {
    ptest::MemEnv mem;
    engine::setEnv(&mem);
    ptest::RecordingAudio audio;
    // Makes preloads take time, so calls from different threads are more likely to overlap.
    audio.setPreloadDelayMicros(100);
    engine::AudioEngine::setBackend(&audio);
    constexpr int kThreads = 6, kCalls = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kCalls; ++i) {
                if (i % 2) {
                    engine::AudioEngine::preloadEffect("sound_ogg/" + std::to_string(t) + ".ogg");
                } else {
                    engine::AudioEngine::playEffect("sound_ogg/" + std::to_string(t) + ".ogg");
                }
            }
        });
    }
    // The backend and the Env are cleared after this, since the threads still call through both.
    for (auto& th : threads) th.join();
    engine::AudioEngine::setBackend(nullptr);
    engine::setEnv(nullptr);

    std::set<std::thread::id> seen;
    std::set<unsigned> ids;
    for (const ptest::AudioCall& c : audio.calls()) {
        seen.insert(c.thread);
        // The MemEnv holds no sound files, so each name counts as missing.
        EXPECT_TRUE(c.missing);
        if (c.op == ptest::AudioOp::PlayEffect) ids.insert(c.id);
    }
    EXPECT_EQ(audio.calls().size(), size_t(kThreads * kCalls));
    EXPECT_EQ(seen.size(), size_t(kThreads));
    // Half of the 40 calls in each thread are effects, so 6 * 20 = 120 different ids are expected.
    EXPECT_EQ(ids.size(), size_t(kThreads * kCalls / 2)) << "every effect gets its own id";
}

TEST(FakeHostThreaded, RecordsCallsFromSeveralThreads) {
    ptest::FakeHost fake;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&fake, t] {
            for (int i = 0; i < 100; ++i) {
                fake.callArg0(t);
                // i stays below 1000, so the ids of two threads never meet and no notification
                // replaces another: 4 * 100 = 400 stay pending.
                fake.showLocalNotification("n", i, t * 1000 + i);
                fake.deviceLocale();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(fake.commands().size(), 400u);
    EXPECT_EQ(fake.pendingNotifications().size(), 400u);
}

}  // namespace
