#include "services/SdkBoxMgr.h"

SdkBoxMgr* SdkBoxMgr::s_pSdkBoxMgr = nullptr;

// No analytics plug-in is started yet, so an event has nowhere to go.
void SdkBoxMgr::FirebaseLogEvent(const std::string&, const std::map<std::string, std::string>&) {}

// No ad manager is started yet.
bool SdkBoxMgr::IsReadyRewardedVideoAd() { return false; }
