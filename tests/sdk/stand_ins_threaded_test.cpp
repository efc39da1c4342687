// The SDK registry's null objects and the stand-ins' delivery: own threads, stepped-clock delays.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/CallbackThread.h"
#include "engine/core/MainQueue.h"
#include "sdk/Ads.h"
#include "sdk/GameServices.h"
#include "sdk/Registry.h"
#include "sdk/StandInAds.h"
#include "sdk/StandInGameServices.h"
#include "support/EngineTest.h"

namespace {

using StandIns = ptest::EngineTest;

TEST_F(StandIns, WithNothingInstalledTheNullObjectsDoNothing) {
    sdk::AdPlugin* ads = sdk::registry().ads();
    ads->cache("rewarded");
    EXPECT_FALSE(ads->isAvailable("rewarded"));
    sdk::GameServicesPlugin* services = sdk::registry().gameServices();
    // With no services installed the result is null instead of a session, so callers have to check
    // it before use.
    EXPECT_EQ(services->create(sdk::GameServicesBuilder(), services->platformConfiguration()), nullptr);
}

TEST_F(StandIns, CallbacksComeOnTheirOwnThreadWhenTheSteppedClockReachesThem) {
    engine::CallbackThread thread("test");
    thread.attach();
    std::vector<std::string> got;  // written on the thread while the main thread waits
    // Atomic because the callbacks write it on their own thread. It starts true and can only be
    // cleared, so a single callback on the main thread is enough to fail the check.
    std::atomic<bool> offMain{true};
    // The text pointer is captured by value because the parameter is gone by the time the callback
    // runs; the results are reached by reference.
    auto note = [&](const char* what) {
        return [&, what] {
            if (engine::isMainThread()) offMain = false;
            got.push_back(what);
        };
    };
    thread.post(0.5, note("late"));
    thread.post(0, note("next"));
    // Same delay as the first post, with another in between: callbacks due together must still
    // come in the order they were posted.
    thread.post(0.5, note("late too"));
    EXPECT_TRUE(got.empty()) << "nothing before the next tick";
    EXPECT_EQ(thread.pending(), 3u);
    step.tick();
    EXPECT_EQ(got, std::vector<std::string>{"next"});
    // The earlier tick and these 0.4 seconds still fall short of 0.5; the next 0.1 takes the clock
    // past it.
    step.runFor(0.4);
    EXPECT_EQ(got.size(), 1u);
    step.runFor(0.1);
    EXPECT_EQ(got, (std::vector<std::string>{"next", "late", "late too"}));
    EXPECT_TRUE(offMain);
    thread.post(0, note("dropped"));
    // Drops what is queued but not yet run, so the tick that follows delivers nothing.
    thread.clear();
    step.tick();
    EXPECT_EQ(got.size(), 3u);
    // The results are declared after the thread and so destroyed before it. Detaching first keeps
    // a callback from writing to them too late.
    thread.detach();
}

// Records the events it hears, in order.
class Listener : public sdk::AdListener {
public:
    void adViewDidReceiveAd(const std::string& unit) override { events.push_back("receive " + unit); }
    void adViewWillPresentScreen(const std::string& unit) override { events.push_back("present " + unit); }
    // "dismissed" is the event after the screen has closed and "dismiss" the one before, so the
    // expected order below ends with "dismiss", "dismissed".
    void adViewDidDismissScreen(const std::string& unit) override { events.push_back("dismissed " + unit); }
    void adViewWillDismissScreen(const std::string& unit) override { events.push_back("dismiss " + unit); }
    void reward(const std::string& unit, const std::string&, double) override {
        events.push_back("reward " + unit);
    }
    void adViewDidFailToPresentWithError(const std::string& unit, const std::string&) override {
        events.push_back("fail " + unit);
    }
    std::vector<std::string> events;
};

TEST_F(StandIns, AShownAdIsUsedUpAndAnUnloadedOneFailsToPresent) {
    sdk::StandInAds ads;
    Listener listener;
    ads.setListener(&listener);
    ads.thread().attach();
    ads.onCache("map", sdk::StandInAds::CacheResult::Receive, 1.0);
    ads.onShow("rewarded", sdk::StandInAds::ShowResult::Rewarded, 2.0);
    ads.cache("map");
    // Makes the ad ready without a cache call, so no receive event for it appears in the list.
    ads.setAvailable("rewarded", true);
    ads.show("rewarded");
    ads.show("rewarded");  // used up by the first show
    step.runFor(2.1);
    // The first show presents at once and the second fails at once, before any delay has run. The
    // cached ad arrives at 1 second, and the reward and both closing events follow at 2.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"present rewarded", "fail rewarded", "receive map", "reward rewarded",
                                        "dismiss rewarded", "dismissed rewarded"}));
    EXPECT_TRUE(ads.isAvailable("map"));
    EXPECT_FALSE(ads.isAvailable("rewarded"));
    // The listener is destroyed before ads, being declared after it, so ads must let go of the
    // pointer first.
    ads.setListener(nullptr);
    ads.thread().detach();
}

TEST_F(StandIns, TheSnapshotStoreFileKeepsCommitsAcrossRunsAndADamagedOneIsEmpty) {
    const std::string path = env().writableDir() + "/cloud_snapshots.txt";
    {
        // The inner scope ends the first instance before the next one starts, so only the file can
        // carry the snapshot across.
        sdk::StandInGameServices services;
        services.useStoreFile(path);
        services.thread().attach();
        auto session = services.create(sdk::GameServicesBuilder(), services.platformConfiguration());
        ASSERT_NE(session, nullptr);
        sdk::SnapshotMetadata opened;
        session->openSnapshot(sdk::DataSource::CACHE_OR_NETWORK, "GameSaveCPP", 4,
                              [&](int, const sdk::SnapshotMetadata& meta) { opened = meta; });
        // The open callback fills in opened only during this tick, and the commit below needs that
        // metadata.
        step.tick();
        ASSERT_TRUE(opened.valid);
        // The data holds a tab, which also separates the fields in the store file, and a zero
        // byte, which would end a C string. Both must come back unchanged.
        session->commitSnapshot(opened, {"desc"}, {'{', '}', '\t', 0},
                                [](int, const sdk::SnapshotMetadata&) {});
        step.tick();
        services.thread().detach();
    }
    sdk::StandInGameServices next;
    next.useStoreFile(path);
    ASSERT_TRUE(next.hasSnapshot("GameSaveCPP"));
    EXPECT_EQ(next.snapshot("GameSaveCPP").data, (std::vector<unsigned char>{'{', '}', '\t', 0}));
    EXPECT_EQ(next.snapshot("GameSaveCPP").description, "desc");

    // The line has a known name and all its fields, but the last is not valid hex, so it is the
    // decoding of the data that has to reject it.
    env().putFile(path, "GameSaveCPP\tdesc\t12\tnot hex\n");
    sdk::StandInGameServices damaged;
    damaged.useStoreFile(path);
    EXPECT_FALSE(damaged.hasSnapshot("GameSaveCPP"));
}

}  // namespace
