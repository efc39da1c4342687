// The host stand-in's thread: scripted answers reach the native entry from the "host" thread, in
// phase 0 of the tick they fall due in, and the game hands them to its main thread.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "data/DataMgr.h"
#include "frame/ZoScene.h"
#include "host/NativeEntries.h"
#include "support/EngineTest.h"
#include "support/FakeHost.h"
#include "support/GameTest.h"

namespace {

// Checks that scripted host answers arrive on a thread other than the test's and in the right
// frame. RecordArgInt1 is installed as the native entry and stores each call with its thread and
// frame number, while the tests step frames and read copies through Received_. The list is shared
// between threads, so both sides take g_mutex. SetUp empties the list and installs the entry
// before attaching the host; TearDown detaches before taking the entry away. The last test runs
// the real game against the host instead.
struct Received {
    int command;
    int value;
    std::thread::id thread;
    uint64_t frame;
};

std::mutex g_mutex;
std::vector<Received> g_received;

void RecordArgInt1(int command, int value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.push_back(
        {command, value, std::this_thread::get_id(), engine::Director::getInstance()->getTotalFrames()});
}

// Returns a copy made under the lock, so a test can look through it while the host thread goes on
// appending.
std::vector<Received> Received_() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_received;
}

class HostStandIn : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_received.clear();
        }
        host::NativeEntries entries;
        entries.argInt1 = &RecordArgInt1;
        host::setNativeEntries(entries);
        host.attach();
    }
    void TearDown() override {
        // Detaching comes first, so the host is no longer attached when its entry goes. The empty
        // table then keeps RecordArgInt1 from being called by later tests.
        host.detach();
        host::setNativeEntries(host::NativeEntries());
        EngineTest::TearDown();
    }
    ptest::FakeHost host;
};

TEST_F(HostStandIn, AnswersArriveOnTheHostThreadWhenDue) {
    host.answerCommand3(1, 0.5);
    host.callArg0(3);
    host.callArg0(2);  // only status requests are answered
    EXPECT_EQ(host.pendingAnswers(), 1u);
    // 0.5 s is 30 frames. This runs 29 of them, so the answer must still be pending and the next
    // tick has to deliver it.
    step.runFor(0.5 - 1.0 / 60);
    EXPECT_TRUE(Received_().empty());
    // Read before the tick: the director has already counted the new frame when the answer is
    // delivered, hence the + 1.
    const uint64_t dueFrame = director()->getTotalFrames() + 1;
    step.tick();
    const std::vector<Received> got = Received_();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 3);
    EXPECT_EQ(got[0].value, 1);
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(got[0].frame, dueFrame) << "delivered in phase 0 of that frame";
    EXPECT_EQ(host.pendingAnswers(), 0u);
}

TEST_F(HostStandIn, ADelayOfZeroMeansTheNextTick) {
    host.callArg0(3);
    EXPECT_TRUE(Received_().empty());
    step.tick();
    ASSERT_EQ(Received_().size(), 1u);
    EXPECT_EQ(Received_()[0].value, 2) << "the default answer: outside the region";
}

TEST_F(HostStandIn, RepeatedAnswersComeInOrderAndNeverMeansNever) {
    host.answerCommand3Repeatedly({2, 1, 9}, 0.1, 0.2);
    // One request is enough for all three answers, which keep the order of the list.
    host.callArg0(3);
    EXPECT_TRUE(step.runUntilIdle(120));
    const std::vector<Received> got = Received_();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].value, 2);
    EXPECT_EQ(got[1].value, 1);
    EXPECT_EQ(got[2].value, 9);
    EXPECT_LT(got[0].frame, got[1].frame);

    host.neverAnswerCommand3();
    host.callArg0(3);
    EXPECT_EQ(host.pendingAnswers(), 0u);
    step.runFor(30.0);
    // The list is not emptied within a test, so these three are still the earlier answers and
    // nothing came in 30 s.
    EXPECT_EQ(Received_().size(), 3u);
}

TEST_F(HostStandIn, InjectionsWorkAtAnyTimeAndAreDroppedWithoutTheGame) {
    // No tick is needed: the call has been recorded by the time injectArgInt1 returns.
    host.injectArgInt1(5, 6);
    ASSERT_EQ(Received_().size(), 1u);
    EXPECT_NE(Received_()[0].thread, std::this_thread::get_id());
    host::setNativeEntries(host::NativeEntries());
    host.injectArgInt1(3, 4);  // before the library entry: nobody to hear it
    EXPECT_EQ(Received_().size(), 1u);
    // The result tells the caller that no entry took the call.
    EXPECT_FALSE(host::deliverArgInt1(3, 4));
}

class GameAndHost : public ptest::GameTest {};

TEST_F(GameAndHost, TheHostsAnswerIsTakenOnTheMainThread) {
    host.answerCommand3(2, 0.3);
    Launch();
    // The host's answer 2 appears in the game as citizen 4, so the wait is for 4 and not for the
    // raw value.
    ASSERT_TRUE(step.runUntil([] { return g_pDataMgr->citizen == 4; }, 120, "the status"));
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

}  // namespace
