/*
 * Routes touches on the bar to its tabs and keeps at most one of them as the selection. The
 * listener lives from onEnter to onExit. A touch passes the turn and visibility tests, then the
 * bar's bounds, then the tabs in turn, and ends in SetSelect, which updates the flags and lets the
 * tab call back.
 */
#include "frame/TabLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "frame/TabButton.h"
#include "frame/ZoSound.h"
#include "puzzle/GameManager.h"

namespace {

// The controller's turn state, once it has its machine; 0 (never idle) before that.
template <class Controller>
auto TurnStateOf(const Controller* gm, int) -> decltype(gm->GetCurrentState()->GetType()) {
    auto* state = gm->GetCurrentState();
    return state ? state->GetType() : 0;
}
// Overload choice: the caller passes the int 0, which prefers the version above. For a controller
// type without GetCurrentState that version drops out during substitution, and this one takes the
// call through the conversion to long.
template <class Controller>
int TurnStateOf(const Controller*, long) {
    return 0;
}

}  // namespace

TabLayer::TabLayer(engine::Node* owner, const engine::Size& size) : m_pOwner(owner) {
    init();
    setContentSize(size);
}

// The node's own teardown removes the children; the list's references go here.
TabLayer::~TabLayer() {
    // Pairs with AddTab, which stores the pointer without a retain of its own; the child list
    // holds a separate reference.
    for (TabButton* tab : m_listTab) tab->release();
}

void TabLayer::AddTab(TabButton* tab) {
    if (!tab) return;
    m_listTab.push_back(tab);
    addChild(tab);
}

bool TabLayer::IsPlayerTurn() const {
    return GameManager::s_pGM && TurnStateOf(GameManager::s_pGM, 0) == kIdleTurnState;
}

void TabLayer::onEnter() {
    Node::onEnter();
    // Guards against a second registration while a listener is still in place.
    if (m_pListener) return;
    m_pListener = engine::EventListenerTouchOneByOne::create();
    m_pListener->setSwallowTouches(true);
    m_pListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return TouchBegan(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pListener,
                                                                                                  this);
}

void TabLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // The removal ends the listener's life here, so the pointer must not outlast it; null also
    // lets the next onEnter register a new one.
    m_pListener = nullptr;
    Node::onExit();
}

bool TabLayer::TouchBegan(engine::Touch* touch) {
    if (!IsPlayerTurn() || !m_pOwner || !m_pOwner->isVisible() || !isVisible() || touch->getID() != 0)
        return false;
    const engine::Vec2 local = convertTouchToNodeSpace(touch);
    if (!engine::Rect(0.0f, 0.0f, getContentSize().width, getContentSize().height).containsPoint(local))
        return false;
    for (TabButton* tab : m_listTab) {
        // The touch is converted for each tab separately, because rect() is in the tab's own
        // space.
        if (tab->rect().containsPoint(tab->convertTouchToNodeSpace(touch))) {
            SetSelect(tab, true);
            break;
        }
    }
    // Also true when no tab was hit, so a touch in a gap between tabs does not reach what lies
    // behind the bar.
    return true;
}

void TabLayer::SetSelect(TabButton* tab, bool playSound) {
    if (!tab) {
        if (m_pSelectTab) m_pSelectTab->SetSelect(false);
        m_pSelectTab = nullptr;
        return;
    }
    if (tab == m_pSelectTab) {
        // Flag and selection are both settled before ClickEvent, since it passes the flag on and
        // the callback may look at the bar.
        tab->SetSelect(false);
        m_pSelectTab = nullptr;
        tab->ClickEvent();
    } else {
        if (m_pSelectTab) m_pSelectTab->SetSelect(false);
        if (tab->m_iItemCount > 0) {
            m_pSelectTab = tab;
            tab->SetSelect(true);
        } else {
            tab->SetSelect(false);
        }
        tab->ClickEvent();
    }
    if (playSound && g_pSound) g_pSound->PlayList(0);
}
