#pragma once
// TabLayer: the play screen's item bar. Its touches count only while the player may act: the play
// controller waits in turn state 19 (idle), the owner (the play scene) and the bar are visible,
// and the touch is the first finger. A taken touch (inside the bar) is swallowed and selects the
// first tab, in the order added, whose area holds it.
//
// SetSelect: null deselects the selected tab silently; the selected tab again deselects it and
// calls back (id, false); another tab deselects the old one (flag only) and becomes the selection
// when its count is above 0 (else it is marked unselected and the selection stays), then calls
// back. The last two play the click when asked.
//
// The bar holds each tab's creation reference and drops it when destroyed. Main thread only.
#include <vector>

#include "engine/core/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class TabButton;

class TabLayer : public engine::Node {
public:
    static constexpr int kIdleTurnState = 19;

    // owner: not retained; it outlives the bar (it is an ancestor).
    TabLayer(engine::Node* owner, const engine::Size& size);
    ~TabLayer() override;

    // Takes the tab's creation reference.
    void AddTab(TabButton* tab);
    void SetSelect(TabButton* tab, bool playSound);

    void onEnter() override;
    void onExit() override;

    engine::Node* m_pOwner;
    std::vector<TabButton*> m_listTab;
    TabButton* m_pSelectTab = nullptr;

protected:
    // The play controller waits for the player (turn state 19).
    virtual bool IsPlayerTurn() const;

private:
    bool TouchBegan(engine::Touch* touch);

    engine::EventListenerTouchOneByOne* m_pListener = nullptr;
};
