#include "play/PanelSprManager.h"

#include "puzzle/PuzzleLinks.h"

PanelSpr::PanelSpr(const std::string& file, int k, int s) : picture(file), kind(k), strength(s) {
    setName(file);
}

void PanelSpr::UpdatePanel(PANEL_INFO*) {}

ConveyorSpr::ConveyorSpr(const std::string& file, int k, int s) : PanelSpr(file, k, s) {}
void ConveyorSpr::SetOn(bool running) { on = running; }

PanelSpr* PanelSprManager::sGetPanelSpr(int kind, int strength, int) {
    if (kind == 9) return new ConveyorSpr(puzzle::PanelFileName(kind, strength), kind, strength);
    return new PanelSpr(puzzle::PanelFileName(kind, strength), kind, strength);
}
