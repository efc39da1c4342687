#pragma once
// The puzzle engine's links to the layers around it: the sound layer, the data manager's image
// names and the screen globals. Each gives a neutral answer while its layer is absent (no sound
// object, no data manager; the screen globals keep their values from before the launch, 0 for
// the vertical centre); nothing else in the puzzle engine reaches those layers.
//
// Thread rules: main thread only.
#include <functional>
#include <map>
#include <string>

#include "data/ZoDataRecords.h"
#include "frame/ZoSound.h"

namespace puzzle {

// Plays a board sound effect (eSOUND_TYPE) through the sound layer's PlayList, when there is one.
void PlaySound(int soundId);
// Hears every sound the board asks for, before the sound layer's switches and throttle; for
// tests. An empty function removes the listener.
void SetSoundListener(std::function<void(int soundId)> listener);

// The vertical centre offset of the screen in points: g_fUiCenterY, (window height - 480) / 2.
float UiCenterY();

// Image names from the data manager: the floor tile of a cell, the picture of a panel kind at a
// strength and a shade level's picture. "unknownp.png" without a data manager.
std::string DefaultPanelFileName(int cellId);
std::string PanelFileName(int kind, int strength);
std::string ShadeFileName(int level, bool hiddenGoal);
std::string HiddenFileName(int type);
// The picture of a piece kind in a colour.
std::string PieceFileName(int kind, int colour);
// The language tag of localized pictures ("en" without a data manager).
std::string LanguageTag();

// The level being played (1 without a data manager), its failures in a row, its first tutorial
// step and a tutorial step by id (null views without a data manager or a record).
int PlayLevel();
int LevelFailCount(int level);
stTutorial LevelTutorial(int level);
stTutorial TutorialStep(int id);

// An analytics event, when the services run.
void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

}  // namespace puzzle
