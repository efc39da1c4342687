#pragma once
// Links from the puzzle engine to layers that are not built yet: the sound layer, the data
// manager's image names and the screen globals. Each link gives a neutral answer until it is wired
// to its layer; nothing else in the puzzle engine reaches those layers.
//
// Thread rules: main thread only.
#include <functional>
#include <string>

// Effect ids of the sound layer, by their numbers there; only the ones the board plays.
enum PuzzleSoundId : int {
    SOUND_GROWS = 10,
    SOUND_DROP = 15,
    SOUND_OBJECT_DOWN = 16,
    SOUND_BLOCK_DESTROY = 17,
    SOUND_DEFENSE_DESTROY = 18,
    SOUND_STONE_CRUSH = 19,
    SOUND_CAGE_DESTROY = 20,
    SOUND_BLOCKCHANGE = 21,
    SOUND_MONKEY_DESTROY = 27,
    SOUND_TIMEBOMB_DESTROY = 29,
    SOUND_OCEAN_BOTTLE = 37,
    SOUND_SPIRAL_DESTROY = 40,
    SOUND_GOLD_GROWS = 44,
};

namespace puzzle {

// Plays a board sound effect (the sound layer's PlayList). Until the sound layer is wired this
// only reaches the listener, if one is set.
void PlaySound(int soundId);
// Tests listen to the board's sounds; an empty function removes the listener.
void SetSoundListener(std::function<void(int soundId)> listener);

// The vertical centre offset of the screen, in points (0 until the screen globals are wired).
float UiCenterY();

// Image names from the data manager: the floor tile of a cell and the picture of a panel kind at
// a strength. "unknownp.png" until the data manager is wired.
std::string DefaultPanelFileName(int cellId);
std::string PanelFileName(int kind, int strength);
std::string ShadeFileName(int level, bool hiddenGoal);

}  // namespace puzzle
