/*
 * Forwards the puzzle engine's requests to the global sound object, data manager and service
 * manager. Each pointer is tested on every call and never kept, so a layer that appears or goes
 * away later is noticed at the next call. Queries fall back to a fixed value when their pointer is
 * null, while sounds and events are dropped. The sound listener is the only state held here.
 */
#include "puzzle/PuzzleLinks.h"

#include <utility>

#include "data/DataMgr.h"
#include "frame/ScreenGlobals.h"
#include "services/SdkBoxMgr.h"

namespace puzzle {
namespace {

constexpr const char* kUnknownPicture = "unknownp.png";

// The function-local static is built on first use, so a listener can be set even during static
// initialization elsewhere.
std::function<void(int)>& SoundListener() {
    static std::function<void(int)> s_fnListener;
    return s_fnListener;
}

}  // namespace

// The listener runs first and does not depend on g_pSound, so it hears the id even without a sound
// object. Calling an empty std::function would throw, hence the test.
void PlaySound(int soundId) {
    if (SoundListener()) SoundListener()(soundId);
    if (g_pSound) g_pSound->PlayList(soundId);
}

void SetSoundListener(std::function<void(int)> listener) { SoundListener() = std::move(listener); }

float UiCenterY() { return g_fUiCenterY; }

std::string DefaultPanelFileName(int cellId) {
    return g_pDataMgr ? g_pDataMgr->GetDefaultPanelFileName(cellId) : kUnknownPicture;
}

std::string PanelFileName(int kind, int strength) {
    return g_pDataMgr ? g_pDataMgr->GetPanelFileName(kind, strength) : kUnknownPicture;
}

std::string ShadeFileName(int level, bool hiddenGoal) {
    return g_pDataMgr ? g_pDataMgr->GetShadeFileName(level, hiddenGoal) : kUnknownPicture;
}

std::string HiddenFileName(int type) {
    return g_pDataMgr ? g_pDataMgr->GetHiddenFileName(type) : kUnknownPicture;
}

std::string PieceFileName(int kind, int colour) {
    return g_pDataMgr ? g_pDataMgr->GetPieceFileName(kind, colour) : kUnknownPicture;
}

std::string LanguageTag() { return g_pDataMgr ? g_pDataMgr->GetLangaueText() : "en"; }

int PlayLevel() { return g_pDataMgr ? g_pDataMgr->playLevel : 1; }
int LevelFailCount(int level) { return g_pDataMgr ? g_pDataMgr->GetLevelFailCount(level) : 0; }
stTutorial LevelTutorial(int level) {
    return g_pDataMgr ? g_pDataMgr->GetLevelTutorialData(level) : stTutorial();
}
stTutorial TutorialStep(int id) { return g_pDataMgr ? g_pDataMgr->GetTutorialData(id) : stTutorial(); }

void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->FirebaseLogEvent(name, parameters);
}

}  // namespace puzzle
