// Consent values in the key-value store ("agree", "city") and the start-up consent decision.
#include "data/DataMgr.h"
#include "engine/core/KeyValueStore.h"
#include "engine/os/Env.h"
#include "frame/IntroScene.h"
#include "host/HostBridge.h"

namespace {

constexpr int kCitizenUnknown = 0;
constexpr int kCitizenEu = 1;
constexpr int kCitizenKorean = 3;
constexpr int kCitizenFree = 4;
constexpr int kHostStatusEu = 1;
constexpr int kHostStatusOutside = 2;
constexpr int kLanguageKorean = 10;
constexpr int kCommandConsentStatus = 3;

bool IsStoredStatus(int status) {
    return status == kCitizenUnknown || status == kCitizenEu || status == kCitizenKorean ||
           status == kCitizenFree;
}

}  // namespace

void DataMgr::LoadConsent() {
    engine::KeyValueStore* store = engine::env()->keyValueStore();
    agree = store->getBool("agree", false);
    citizen = store->getInt("city", kCitizenUnknown);
    // A stored status of no known meaning is asked again rather than trusted.
    if (!IsStoredStatus(citizen)) citizen = kCitizenUnknown;

    if (agree) {
        IntroScene::sResultCitizen();
        if (citizen == kCitizenUnknown) host::bridge()->callArg0(kCommandConsentStatus);
    } else if (citizen == kCitizenUnknown) {
        host::bridge()->callArg0(kCommandConsentStatus);
    } else {
        IntroScene::sResultCitizen();
    }
}

void DataMgr::SetCitizen(int status) {
    if (status == kHostStatusEu || status == kHostStatusOutside) {
        citizen = status == kHostStatusEu ? kCitizenEu
                                          : (language == kLanguageKorean ? kCitizenKorean : kCitizenFree);
        engine::KeyValueStore* store = engine::env()->keyValueStore();
        store->setInt("city", citizen);
        store->flush();
    } else {
        // An answer of no known meaning asks for consent in this run and is not remembered, so
        // the next launch asks the host again.
        citizen = kCitizenEu;
    }
    IntroScene::sResultCitizen();
}

void DataMgr::SaveUserDefalutAgree(bool agreed) {
    agree = agreed;
    engine::KeyValueStore* store = engine::env()->keyValueStore();
    store->setBool("agree", agreed);
    store->flush();
}
