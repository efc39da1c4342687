#include "play/PanelSprManager.h"

#include "puzzle/PuzzleLinks.h"

PanelSpr::PanelSpr(const std::string& file, int k, int s) : picture(file), kind(k), strength(s) {
    setName(file);
}

void PanelSpr::UpdatePanel(PANEL_INFO*) {}

PanelSpr* PanelSprManager::sGetPanelSpr(int kind, int strength, int) {
    return new PanelSpr(puzzle::PanelFileName(kind, strength), kind, strength);
}
