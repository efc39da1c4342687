#pragma once
// ZoScrollView: a colour layer that clips its children to its rectangle and moves one container
// node under the finger, with a rubber-band margin of a tenth of the view beyond each end, per-frame
// inertia that decays by 5 % a frame and a short animated return to the valid range.
//
// Positions are those of the container, whose anchor is its top-left corner, in the view's own
// space: at y = view height the top of the content is at the top of the view, at y = container
// height its bottom is at the bottom of the view. Every move of the container, the animated return
// included, goes through the container's own position setter, so a subclass's container may cull
// its children there.
//
// The subclass creates the container, sets its anchor to the top-left corner, adds it as a child
// and stores it in m_pContainer before calling Init. It may override the four touch operations and
// calls these to keep scrolling. Only the first finger (touch id 0) scrolls.
//
// ZoScrollBar: the optional position indicator (two nine-slice bars) in the coordinates of the
// view's parent, so it is added to that parent at the origin.
//
// Main thread only.
#include "engine/ui/LayerColor.h"

namespace engine {
class Scale9Sprite;
}

class ZoScrollBar;

enum ZoScrollViewDirection {
    SCROLLVIEW_DIRECTION_HORIZONTAL = 0,
    SCROLLVIEW_DIRECTION_VERTICAL = 1,
    SCROLLVIEW_DIRECTION_BOTH = 2,
};

class ZoScrollView : public engine::LayerColor {
public:
    static constexpr float kDeadZone = 0.5f;       // points; smaller finger steps are dropped
    static constexpr float kOverscroll = 0.1f;     // of the view, beyond each end
    static constexpr float kInertiaDecay = 0.95f;  // per frame
    static constexpr float kInertiaStop = 1.0f;    // points per frame
    static constexpr float kBounceTime = 0.15f;    // seconds of the return to the valid range

    // debugColour: a pink half-transparent layer, else a fully transparent one. Takes touches
    // through a swallowing one-by-one listener bound to the four touch operations below.
    explicit ZoScrollView(bool debugColour);

    // Puts the container at (0, view height), makes the layer the size of the view and computes the
    // rubber-band margins (only with a container).
    void Init(const engine::Size& viewSize, const engine::Size& containerSize);
    // The container does not move.
    void setContainerSize(const engine::Size& size);
    engine::Vec2 getContentOffset() const;
    const engine::Size& getContainerSize() const { return m_containerSize; }
    // Not retained: the bar is a child of the view's parent.
    void SetScrollBar(ZoScrollBar* bar) { m_pScrollBar = bar; }

    // ---- Virtual operations, in slot order ----
    // Moves the container to target over duration, refreshing the bar every frame meanwhile.
    virtual void setContentOffsetInDuration(const engine::Vec2& target, float duration);
    virtual void UpdateScrollBar();
    virtual void setContainerPosition(const engine::Vec2& position);
    virtual void setDirection(ZoScrollViewDirection direction) { m_eDirection = direction; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Also shows or hides the scroll bar.
    void setVisible(bool visible) override;
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;

    // ---- Ranges of the container position ----
    // The range where the content fills the view; a content smaller than the view gets the top-left
    // position.
    engine::Vec2 HoldToHardRange(const engine::Vec2& position) const;
    engine::Vec2 HoldToBounceRange(const engine::Vec2& position) const;

    bool m_bClipping = true;
    bool m_bScissorRestore = false;
    bool m_bBounceable = true;
    bool m_bTouchMoved = false;
    bool m_bTouchDown = false;
    engine::Node* m_pContainer = nullptr;  // child
    engine::Size m_viewSize;
    engine::Vec2 m_maxOverscroll;
    engine::Vec2 m_minOverscroll;
    engine::Vec2 m_touchStart;  // view space
    engine::Vec2 m_touchLast;
    engine::Vec2 m_scrollDistance;  // the finger's last step, then the inertia step per frame
    engine::Rect m_parentScissorRect;
    ZoScrollViewDirection m_eDirection = SCROLLVIEW_DIRECTION_BOTH;
    engine::Size m_containerSize;
    ZoScrollBar* m_pScrollBar = nullptr;

private:
    void ComputeOverscroll();
    void InertiaStep(float dt);
    void EndContentOffset();
    // The view rectangle in window points.
    engine::Rect ViewRectInWindow() const;
};

class ZoScrollBar : public engine::Layer {
public:
    static constexpr float kMinLength = 10.0f;
    static constexpr float kEndGap = 5.0f;  // the vertical bar keeps this far from both ends

    // Linked to the view; bars by the view's direction. Autoreleased.
    static ZoScrollBar* createZoScrollBar(ZoScrollView* view, float offset, const char* horizontalImage,
                                          const char* verticalImage);
    void UpdateScrollBar();

    ZoScrollView* m_pScrollView = nullptr;             // not retained
    engine::Scale9Sprite* m_pHorizontalBar = nullptr;  // children
    engine::Scale9Sprite* m_pVerticalBar = nullptr;
    float m_fBarOffset = 0.0f;
    bool m_bAutoSize = true;

private:
    void UpdateHorizontal();
    void UpdateVertical();
};
