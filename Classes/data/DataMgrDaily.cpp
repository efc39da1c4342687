// Daily reward timer, its reminder notification and the new-user minute counter ("/time.jenc").
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/DataMgr.h"
#include "data/JsonFile.h"
#include "data/SaveHandOff.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"
#include "host/HostBridge.h"
#include "services/SdkBoxMgr.h"

using json98::Json;

int64_t DataMgr::sElapsedSince(int64_t then) {
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(engine::env()->unixSeconds(), then, &elapsed)) {
        return then < 0 ? INT64_MAX : INT64_MIN;
    }
    return elapsed;
}

std::string DataMgr::sTimeFilePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kTimeFileName;
}

int DataMgr::GetDailyButtonStatus() {
    if (sElapsedSince(dailyTime) >= kDailyWait) {
        usedDailyByAd = false;
        return 1;
    }
    if (usedDailyByAd) return 0;
    if (SdkBoxMgr::s_pSdkBoxMgr && SdkBoxMgr::s_pSdkBoxMgr->IsReadyRewardedVideoAd()) return 2;
    return 3;
}

int DataMgr::GaetDailyRewardsRemainTime() const {
    const int64_t elapsed = sElapsedSince(dailyTime);
    if (elapsed >= kDailyWait) return 0;
    // A clock set back keeps the reward locked; the wait shown stays within an int.
    return static_cast<int>(std::min<int64_t>(kDailyWait - std::max<int64_t>(elapsed, -INT_MAX), INT_MAX));
}

void DataMgr::SetDailyTime() {
    if (sElapsedSince(dailyTime) < kDailyWait) {
        // Paid during the wait: that was the wait's video reward.
        usedDailyByAd = true;
        return;
    }
    dailyTime = engine::env()->unixSeconds();
    usedDailyByAd = false;
    ShowLocalNotification(static_cast<int>(kDailyWait));
}

void DataMgr::ShowLocalNotification(int seconds) {
    notificationTime = engine::env()->unixSeconds();
    host::HostBridge* bridge = host::bridge();
    bridge->cancelLocalNotification(kNotificationId);
    if (!setting.push) return;
    const char* text = GetLongString(32 + std::rand() % 2);
    bridge->showLocalNotification(text, seconds, kNotificationId);
}

void DataMgr::AutoShowDaily() {
    if (setting.push && sElapsedSince(notificationTime) >= kDailyWait)
        ShowLocalNotification(static_cast<int>(kDailyWait));
}

bool DataMgr::LoadNewUserTimeFile() {
    Json doc;
    const std::string path = sTimeFilePath();
    if (ReadSaveFile(path, doc) != eSAVE_LOAD::READ) return false;
    const Json& constDoc = doc;
    // Damaged text parses to no object: that is no time file, so a returning player stays returning.
    if (constDoc.type() != json98::JSON_OBJECT) {
        KeepDamagedSave(path, "minute count");
        return false;
    }
    // The counter goes on from one above the last logged minute.
    newUserMinutes = std::clamp(constDoc["time"].int_value(0), 0, INT_MAX - 1) + 1;
    return true;
}

void DataMgr::SaveNewUserTimeFile() {
    // Counted on here, on the main thread, so the analytics timer never races the worker.
    const int minutes = newUserMinutes;
    if (newUserMinutes < INT_MAX) ++newUserMinutes;
    SaveHandOff::sHandOff(sTimeFilePath(), [minutes] {
        Json doc;
        doc["time"] = minutes;
        return doc.dump();
    });
}
