// The asset log takes entries from any thread (workers and fakes load assets too).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/AssetLog.h"

namespace {

// Four threads each record 200 differently named entries while the main thread keeps reading the
// list, so both the final count and reads made during writes are exercised.
TEST(AssetLogThreaded, RecordsFromManyThreadsWhileTheMainThreadReads) {
    engine::AssetLog::clear();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                engine::AssetLog::record(engine::AssetKind::SKELETON,
                                         "t" + std::to_string(t) + "/" + std::to_string(i));
        });
    }
    // What a read sees here depends on scheduling, so it only gets an upper bound of 4 * 200 =
    // 800. The exact count has to wait for the joins.
    size_t seen = 0;
    for (int i = 0; i < 50; ++i) seen = std::max(seen, engine::AssetLog::entries().size());
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(engine::AssetLog::size(), size_t(kThreads * kEach));
    EXPECT_TRUE(engine::AssetLog::contains(engine::AssetKind::SKELETON, "t3/199"));
    EXPECT_LE(seen, size_t(kThreads * kEach));
    engine::AssetLog::clear();
}

}  // namespace
