// The cloud hooks are called on a services thread: they only hand a closure to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "meta/MapTest.h"
#include "meta/MessagePopup.h"

namespace {

using metatest::MapTest;

TEST_F(MapTest, ACloudResultFromAServicesThreadShowsOnTheNextMainThreadStep) {
    MapScene* map = openMap(2);
    ASSERT_NE(map, nullptr);
    std::thread services([map] { map->LoadCloudFail(true); });
    services.join();
    EXPECT_EQ(map->m_pMessagePopup, nullptr);
    step.tick();
    ASSERT_NE(map->m_pMessagePopup, nullptr);
    EXPECT_TRUE(map->m_pMessagePopup->isVisible());
    EXPECT_EQ(map->m_pMessagePopup->m_iType, 5) << "load failed";
}

}  // namespace
