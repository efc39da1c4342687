#include "puzzle/PuzzleLinks.h"

#include <utility>

namespace puzzle {
namespace {
std::function<void(int)>& SoundListener() {
    static std::function<void(int)> s_fnListener;
    return s_fnListener;
}
}  // namespace

void PlaySound(int soundId) {
    if (SoundListener()) SoundListener()(soundId);
}

void SetSoundListener(std::function<void(int)> listener) { SoundListener() = std::move(listener); }

float UiCenterY() { return 0.0f; }

std::string DefaultPanelFileName(int) { return "unknownp.png"; }

std::string PanelFileName(int, int) { return "unknownp.png"; }

std::string ShadeFileName(int, bool) { return "unknownp.png"; }

}  // namespace puzzle
