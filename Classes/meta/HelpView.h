#pragma once
// HelpView: the help pages, a vertical scroll over the whole window of the help table's pictures
// and texts, in ascending entry order, with a back button fixed at the bottom left. Made by the
// map's first help request of a visit and reused; the back button and the back key go back to the
// settings popup (MapScene::HideHelp).
//
// Made with one reference that the map takes over. Main thread only.
#include "engine/core/Node.h"
#include "frame/ZoScrollView.h"

class HelpView;
class MapScene;

// The help pages' container: its y is kept whole, so the texts stay sharp while it scrolls.
class HelpContainerNode : public engine::Node {
public:
    explicit HelpContainerNode(HelpView* view) : m_pHelpView(view) {}
    // y rounded half away from zero.
    void setPosition(float x, float y) override;
    using engine::Node::setPosition;

    HelpView* m_pHelpView;
};

class HelpView : public ZoScrollView {
public:
    static constexpr float kStartY = 60.0f;

    explicit HelpView(MapScene* scene);

    // Lays out every help record from the top and sizes the container (at least the window).
    void BindHelp();
    void AddImg(int picture);
    void AddText(int textId, int textHeight, int colorStyle, int fontSize);
    // Nothing during a scene change; the click sound only with a sender.
    void ClickBack(engine::Ref* sender);

    MapScene* m_pScene;
    float m_fPosY = kStartY;  // from the top of the content to the next element
};
