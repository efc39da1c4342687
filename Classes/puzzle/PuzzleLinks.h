#pragma once
// The puzzle engine's links to the layers around it: the sound layer, the data manager's image
// names and the screen globals. Each gives a neutral answer while its layer is absent (no sound
// object, no data manager) or not yet built (the screen globals); nothing else in the puzzle
// engine reaches those layers.
//
// Thread rules: main thread only.
#include <functional>
#include <string>

#include "frame/ZoSound.h"

namespace puzzle {

// Plays a board sound effect (eSOUND_TYPE) through the sound layer's PlayList, when there is one.
void PlaySound(int soundId);
// Hears every sound the board asks for, before the sound layer's switches and throttle; for
// tests. An empty function removes the listener.
void SetSoundListener(std::function<void(int soundId)> listener);

// The vertical centre offset of the screen, in points (0 until the screen globals are wired).
float UiCenterY();

// Image names from the data manager: the floor tile of a cell, the picture of a panel kind at a
// strength and a shade level's picture. "unknownp.png" without a data manager.
std::string DefaultPanelFileName(int cellId);
std::string PanelFileName(int kind, int strength);
std::string ShadeFileName(int level, bool hiddenGoal);
std::string HiddenFileName(int type);

}  // namespace puzzle
