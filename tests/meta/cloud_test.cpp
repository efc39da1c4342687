// Cloud save and load from the settings popup: the busy wait and its time cap, the confirmation,
// the load applied only through the progress checks, and answers that come late or never.
#include <gtest/gtest.h>

#include <string>

#include "data/json98.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Sprite.h"
#include "frame/TimeCaps.h"
#include "meta/MapPopups.h"
#include "meta/MapTest.h"
#include "meta/MessagePopup.h"
#include "services/SdkBoxMgr.h"

namespace {

using metatest::MapTest;

// Plays the cloud services by hand: signedIn is set directly, and a test calls LoadCloud,
// SaveCloud, SaveCloudFail or GoogleSign on the map when an answer should arrive, or leaves the
// call out to let the time cap run down. A read passes its document through the static
// SdkBoxMgr::s_pJsonData, which is set before LoadCloud. The answer opens m_pCloudPopup, and
// progress is saved or loaded only after a click there. Message kinds seen here are 2 for a save
// done, 3 for a save failed and 5 for a read failed.
class CloudTest : public MapTest {
protected:
    MapScene* map = nullptr;
    OptionPopup* option = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(52);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
        SdkBoxMgr::s_pSdkBoxMgr->signedIn = true;
        map->ClickOption(nullptr);
        option = map->m_pOptionPopup;
        play(0.6);
    }
    void TearDown() override {
        // s_pJsonData is static, so a document left behind would carry over into the next test.
        SetCloudDocument(nullptr);
        MapTest::TearDown();
    }
    static void SetCloudDocument(const char* text) {
        // Deletes the previous answer's document before replacing it; a null text just leaves the
        // pointer null.
        delete SdkBoxMgr::s_pJsonData;
        SdkBoxMgr::s_pJsonData = text ? new json98::Json(json98::Json::parse(text)) : nullptr;
    }
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }
    int messageKind() {
        return map->m_pMessagePopup && map->m_pMessagePopup->isVisible() ? map->m_pMessagePopup->m_iType : 0;
    }
    // The services' read answer, as it arrives: on another thread, run on the next main step.
    void readAnswered(const char* document) {
        SetCloudDocument(document);
        map->LoadCloud();
        step.tick();
    }
};

constexpr const char* kCloudAt37 = R"({"level_state":{"play":37,"unlock":37},"gold":{"enc":5,"ori":5}})";

TEST_F(CloudTest, ASaveAsksTheCloudLevelFirstThenConfirms) {
    option->ClickCloudSave(option);
    EXPECT_TRUE(option->m_bBusy);
    EXPECT_FALSE(inputOn()) << "the loading image blocks input";
    // Calling the handler directly gets past the disabled dispatcher, so what stops this second
    // request is the popup's own guard, not the blocked input.
    option->ClickCloudLoad(option);
    EXPECT_TRUE(CloudPopup::s_bCloudSave) << "a second tap while the read runs does nothing";
    option->ClickClose(nullptr);
    EXPECT_TRUE(option->isVisible()) << "no closing while busy";

    readAnswered(kCloudAt37);
    ASSERT_NE(map->m_pCloudPopup, nullptr);
    EXPECT_FALSE(option->m_bBusy);
    EXPECT_FALSE(option->isVisible());
    play(0.6);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(map->m_pCloudPopup->m_pArrow->isFlippedX());

    map->m_pCloudPopup->ClickCloudSave(nullptr);
    EXPECT_EQ(map->m_pCloudPopup, nullptr);
    EXPECT_TRUE(option->isVisible()) << "back to the settings";
    EXPECT_FALSE(inputOn()) << "the save runs behind the loading image";
    // SaveCloud stands for the services' success answer, which takes effect on the next tick.
    map->SaveCloud();
    step.tick();
    EXPECT_EQ(messageKind(), 2);
    play(timecaps::kCloudSeconds + 1);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(messageKind(), 2) << "the answered save has no time cap left";
}

TEST_F(CloudTest, AConfirmedLoadReplacesTheProgressAndRebuildsTheMap) {
    option->ClickCloudLoad(nullptr);
    readAnswered(kCloudAt37);
    ASSERT_NE(map->m_pCloudPopup, nullptr);
    EXPECT_TRUE(map->m_pCloudPopup->m_pArrow->isFlippedX());
    map->m_pCloudPopup->ClickCloudLoad(nullptr);
    EXPECT_EQ(g_pDataMgr->unlockLevel, 37);
    EXPECT_EQ(g_pDataMgr->gold, 5);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    EXPECT_NE(running(), map) << "a new map shows the loaded progress";
}

TEST_F(CloudTest, ACancelledLoadAndADocumentWithoutProgressChangeNothing) {
    const int gold = g_pDataMgr->gold;
    option->ClickCloudLoad(nullptr);
    readAnswered(kCloudAt37);
    map->m_pCloudPopup->ClickClose(nullptr);
    // Closing the confirmation drops what was read: progress stays at 52 and no scene change
    // starts.
    EXPECT_EQ(g_pDataMgr->unlockLevel, 52);
    EXPECT_FALSE(ZoScene::s_bChangeScene);

    option->ClickCloudLoad(nullptr);
    // This document has gold but no level_state, so it is refused as a whole and not even its gold
    // is taken over.
    readAnswered(R"({"gold":{"enc":99999,"ori":99999}})");
    ASSERT_NE(map->m_pCloudPopup, nullptr);
    map->m_pCloudPopup->ClickCloudLoad(nullptr);
    EXPECT_EQ(g_pDataMgr->unlockLevel, 52);
    EXPECT_EQ(g_pDataMgr->gold, gold) << "rejected by the progress checks";
    EXPECT_TRUE(runUntilSceneReady(SCENE_MAP)) << "the map still reloads";
}

TEST_F(CloudTest, SignedOutTheCloudButtonWaitsForTheSignIn) {
    SdkBoxMgr::s_pSdkBoxMgr->signedIn = false;
    map->GoogleSign(false);
    option->ClickCloudSave(nullptr);
    // 1 marks a waiting save and 2 a waiting load, which keeps the two apart until the sign-in is
    // answered.
    EXPECT_EQ(option->m_iSignRequest, 1);
    EXPECT_TRUE(option->m_bBusy);

    // The sign-in fails: free again, no message, and no time cap left running.
    map->GoogleSign(false);
    EXPECT_FALSE(option->m_bBusy);
    EXPECT_EQ(option->m_iSignRequest, 0);
    play(0.6);
    EXPECT_TRUE(inputOn());
    // Playing past the cap would expose a timer left over from the failed request as a message.
    play(timecaps::kCloudSeconds + 1);
    EXPECT_EQ(messageKind(), 0);

    option->ClickCloudLoad(nullptr);
    EXPECT_EQ(option->m_iSignRequest, 2);
}

TEST_F(CloudTest, AReadThatNeverAnswersGivesUpOnceAndItsLateAnswerIsIgnored) {
    option->ClickCloudLoad(nullptr);
    play(timecaps::kCloudSeconds - 1);
    EXPECT_TRUE(option->m_bBusy);
    EXPECT_EQ(messageKind(), 0);
    // The two waits end 0.7 s past the cap: one second before it nothing has been reported yet,
    // and the extra 0.7 s leaves time for input to come back.
    play(1.7);
    EXPECT_FALSE(option->m_bBusy);
    EXPECT_EQ(messageKind(), 5) << "read failed";
    EXPECT_TRUE(inputOn());
    map->m_pMessagePopup->ClickOK(nullptr);

    // The wait was already given up, so this answer must not open a confirmation.
    readAnswered(kCloudAt37);
    EXPECT_EQ(map->m_pCloudPopup, nullptr) << "too late";
    EXPECT_TRUE(option->isVisible());
    EXPECT_EQ(messageKind(), 0);
}

TEST_F(CloudTest, ASaveThatNeverAnswersReportsTheSaveFailed) {
    option->ClickCloudSave(nullptr);
    readAnswered(kCloudAt37);
    map->m_pCloudPopup->ClickCloudSave(nullptr);
    // This wait belongs to the save alone, since the read before it was answered.
    play(timecaps::kCloudSeconds + 0.7);
    EXPECT_EQ(messageKind(), 3);
    EXPECT_TRUE(inputOn());
    map->m_pMessagePopup->ClickOK(nullptr);
    map->SaveCloudFail();
    step.tick();
    EXPECT_EQ(messageKind(), 0) << "the late failure shows nothing more";
}

}  // namespace
