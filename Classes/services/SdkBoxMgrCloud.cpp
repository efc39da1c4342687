// Cloud snapshots of the progress document.
#include <algorithm>
#include <string>

#include "data/DataMgr.h"
#include "data/json98.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "frame/TimeCaps.h"
#include "frame/ZoScene.h"
#include "sdk/GameServices.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr const char* kSnapshotName = "GameSaveCPP";
constexpr const char* kSnapshotDescription = "A game save of Tovanis";

engine::Scheduler* TheScheduler() { return engine::Director::getInstance()->getScheduler(); }

// One key for each token, such as "cloud_cap_7", so that overlapping requests do not cancel or
// replace each other's cap.
std::string CapKey(uint64_t token) { return "cloud_cap_" + std::to_string(token); }

// Runs `fn` on the main thread with the manager, when there still is one then.
void OnMain(std::function<void(SdkBoxMgr*)> fn) {
    // The manager is looked up when the work runs and not captured here, because it may be
    // released while the work waits in the queue.
    engine::runOnMainThread([fn] {
        if (SdkBoxMgr* mgr = SdkBoxMgr::s_pSdkBoxMgr) fn(mgr);
    });
}

}  // namespace

// Opens a request and arms its cap. A token stays in m_vOpenCloudRequests until a result or the
// cap ends it, and a manager does not hand out the same number twice. The timer fires once, after
// kCloudSeconds. It may hold a raw this because the manager's timers are unscheduled before it is
// deleted.
uint64_t SdkBoxMgr::StartCloudRequest(bool load) {
    const uint64_t token = m_uNextCloudToken++;
    m_vOpenCloudRequests.push_back(token);
    TheScheduler()->schedule([this, token, load](float) { FailCloudRequest(token, load); }, this, 0.0f, 0,
                             timecaps::kCloudSeconds, false, CapKey(token));
    return token;
}

// The one gate through which a request ends. The result and the cap may both arrive; whichever
// comes first removes the token and gets true, and the later one gets false and must do nothing
// more. This keeps the scene from hearing two outcomes for one request.
bool SdkBoxMgr::EndCloudRequest(uint64_t token) {
    auto found = std::find(m_vOpenCloudRequests.begin(), m_vOpenCloudRequests.end(), token);
    if (found == m_vOpenCloudRequests.end()) return false;
    m_vOpenCloudRequests.erase(found);
    TheScheduler()->unschedule(CapKey(token), this);
    return true;
}

// Reached from the cap timer and from failed SDK results alike. The request is closed even when
// there is no scene to tell.
void SdkBoxMgr::FailCloudRequest(uint64_t token, bool load) {
    if (!EndCloudRequest(token)) return;
    ZoScene* scene = ZoScene::s_pNowScene;
    if (!scene) return;
    if (load) {
        scene->LoadCloudFail(true);
    } else {
        scene->SaveCloudFail();
    }
}

void SdkBoxMgr::createSaveCloud() {
    if (!s_pGame_services || !signedIn || !g_pDataMgr) return;
    json98::Json doc;
    g_pDataMgr->GetSaveDataJsonString(doc);
    // When the cloud holds conflicting copies, this policy lets the one modified last win.
    createSave(kSnapshotName, kSnapshotDescription, doc.dump(), sdk::SNAPSHOT_MOST_RECENTLY_MODIFIED);
}

// Saves in two steps under one token: open the snapshot, then commit the bytes to it. Each SDK
// answer goes back through OnMain before the manager is touched. One cap covers both steps, so a
// slow open leaves less time for the commit.
void SdkBoxMgr::createSave(const std::string& name, const std::string& description, const std::string& text,
                           int policy) {
    if (!s_pGame_services || !signedIn) return;
    const uint64_t token = StartCloudRequest(false);
    // Copied here and captured by value, since the caller's text may be gone when the SDK answers.
    std::vector<unsigned char> bytes = str_to_vector(text);
    s_pGame_services->openSnapshot(
        sdk::DataSource::CACHE_OR_NETWORK, name, policy,
        [token, description, bytes](int status, const sdk::SnapshotMetadata& meta) {
            // The commit is sent from the main thread, like every other call of the service.
            OnMain([token, description, bytes, status, meta](SdkBoxMgr* mgr) {
                // The service pointer is checked again because a release may have cleared it since
                // the request began.
                if (status != sdk::VALID || !s_pGame_services) {
                    mgr->FailCloudRequest(token, false);
                    return;
                }
                // The commit needs the metadata that the open returned, so it cannot be sent
                // earlier.
                s_pGame_services->commitSnapshot(meta, sdk::SnapshotChange{description}, bytes,
                                                 [token](int committed, const sdk::SnapshotMetadata&) {
                                                     OnMain([token, committed](SdkBoxMgr* mgr) {
                                                         if (committed != sdk::VALID) {
                                                             mgr->FailCloudRequest(token, false);
                                                             return;
                                                         }
                                                         // False means that the cap came first and the save
                                                         // was already reported as failed, so a late success
                                                         // is not announced.
                                                         if (!mgr->EndCloudRequest(token)) return;
                                                         if (ZoScene* scene = ZoScene::s_pNowScene)
                                                             scene->SaveCloud();
                                                         // Fetches the list again so that the scene's last
                                                         // save time takes in this save.
                                                         mgr->onSaveList();
                                                     });
                                                 });
            });
        });
}

// Opens and reads the snapshot on the SDK's thread, then passes only the text to the main thread,
// which alone touches the request list, s_pJsonData and the scene.
void SdkBoxMgr::loadSave(const std::string& name) {
    if (!s_pGame_services || !signedIn) return;
    const uint64_t token = StartCloudRequest(true);
    // Copied on the main thread because the callback runs on another one, where reading the static
    // would race with a release that clears it. The object itself lives on in StateManager.
    sdk::GameServices* services = s_pGame_services;
    services->openSnapshot(sdk::DataSource::CACHE_OR_NETWORK, name, sdk::SNAPSHOT_MOST_RECENTLY_MODIFIED,
                           [token, services](int status, const sdk::SnapshotMetadata& meta) {
                               // The blocking read stays here, on the SDK's thread.
                               sdk::SnapshotRead read;
                               // Reads only after a good open; otherwise the metadata names
                               // nothing to read. The check below then covers a failure of either
                               // step.
                               if (status == sdk::VALID) read = services->readSnapshotBlocking(meta);
                               if (status != sdk::VALID || read.status != sdk::VALID) {
                                   OnMain([token](SdkBoxMgr* mgr) { mgr->FailCloudRequest(token, true); });
                                   return;
                               }
                               std::string text = vec_to_string(read.data);
                               OnMain([token, text](SdkBoxMgr* mgr) {
                                   // A read that comes after the cap is dropped: the player was told it
                                   // failed.
                                   if (!mgr->EndCloudRequest(token)) return;
                                   // Whatever the parser makes of it is kept; it is checked where it is
                                   // applied.
                                   delete s_pJsonData;
                                   // The new document must be in place before LoadCloud, which is
                                   // told only that one has arrived. The old one is deleted just
                                   // above, so no pointer to it may be kept across a load.
                                   s_pJsonData = new json98::Json(json98::Json::parse(text));
                                   if (ZoScene* scene = ZoScene::s_pNowScene) scene->LoadCloud();
                               });
                           });
}

// Has no token and no cap: nobody waits for this answer, so a failure just leaves the last known
// time as it was.
void SdkBoxMgr::onSaveList() {
    if (!s_pGame_services || !signedIn) return;
    s_pGame_services->fetchAllSnapshots(sdk::DataSource::CACHE_OR_NETWORK,
                                        [](int status, const std::vector<sdk::SnapshotMetadata>& list) {
                                            if (status != sdk::VALID) return;
                                            OnMain([list](SdkBoxMgr* mgr) {
                                                for (const sdk::SnapshotMetadata& meta : list) {
                                                    // The SDK gives milliseconds and the game keeps
                                                    // whole seconds: 1700000000999 becomes 1700000000.
                                                    // An empty list changes nothing.
                                                    mgr->lastCloudSaveTime = meta.lastModifiedMs / 1000;
                                                    if (ZoScene* scene = ZoScene::s_pNowScene)
                                                        scene->UpdateLastSaveTime(mgr->lastCloudSaveTime);
                                                }
                                            });
                                        });
}
