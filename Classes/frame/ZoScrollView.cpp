/*
 * Scrolls a container node inside a clipped rectangle and shows its position on an optional bar.
 * Each finger move shifts the container, holds it to the bounce range and leaves a step in
 * m_scrollDistance, which the scheduled InertiaStep uses up frame by frame after the finger lifts.
 * When that ends, setContentOffsetInDuration slides the container back into the hard range.
 * m_bTouchDown links the phases: while it is set, the scheduled callbacks remove themselves. The
 * bar keeps no scroll position of its own and reads the view again on each refresh, so code that
 * moves the container has to call UpdateScrollBar afterwards.
 */
#include "frame/ZoScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Event.h"
#include "engine/core/Renderer.h"
#include "engine/ui/Scale9Sprite.h"

namespace {

// Separate keys let the glide and the bar refresh be stopped independently of each other.
const char* const kInertiaKey = "scroll_inertia";
const char* const kBarRefreshKey = "scroll_bar_refresh";

// Works on one axis at a time. A step of exactly 0.5 becomes 0, while 0.6 passes through
// unreduced.
float DropDeadZone(float v) { return std::fabs(v) <= ZoScrollView::kDeadZone ? 0.0f : v; }

// Checks the node itself and then each parent up to the root, so a view under a hidden parent
// takes no touch.
bool AncestorsVisible(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace

ZoScrollView::ZoScrollView(bool debugColour) {
    initWithColor(debugColour ? engine::Color4B(255, 0, 128, 128) : engine::Color4B(0, 0, 0, 0));
    setTouchEnabled(true);
    setSwallowsTouches(true);
}

// Both sizes must be stored before ComputeOverscroll, which derives the margins from them, and the
// bar comes last because it reads sizes and position. Without a container the margins keep their
// old values.
void ZoScrollView::Init(const engine::Size& viewSize, const engine::Size& containerSize) {
    m_viewSize = viewSize;
    if (m_pContainer) m_pContainer->setPosition(0.0f, viewSize.height);
    setContentSize(viewSize);
    m_containerSize = containerSize;
    if (m_pContainer) ComputeOverscroll();
    UpdateScrollBar();
}

void ZoScrollView::setContainerSize(const engine::Size& size) {
    m_containerSize = size;
    if (m_pContainer) ComputeOverscroll();
    UpdateScrollBar();
}

// With a 300 x 400 view and 300 x 1000 content the margins are 30 and 40, so x may run from -30 to
// 30 and y from 360 to 1040. The hard range inside that is x = 0 and y from 400 to 1000.
void ZoScrollView::ComputeOverscroll() {
    const float marginX = m_viewSize.width * kOverscroll;
    const float marginY = m_viewSize.height * kOverscroll;
    m_maxOverscroll = engine::Vec2(marginX, m_containerSize.height + marginY);
    m_minOverscroll =
        engine::Vec2(m_viewSize.width - m_containerSize.width - marginX, m_viewSize.height - marginY);
}

engine::Vec2 ZoScrollView::getContentOffset() const {
    return m_pContainer ? m_pContainer->getPosition() : engine::Vec2::ZERO;
}

// The clamp applied last wins when the bounds cross. Content 200 wide in a 300 wide view has a
// lower x bound of 100, and the final min still gives 0; content 200 high in a 400 high view ends
// at y = 400.
engine::Vec2 ZoScrollView::HoldToHardRange(const engine::Vec2& p) const {
    // Lower bound first on x and upper first on y, so a small content rests at the top left.
    const float x = std::min(std::max(p.x, m_viewSize.width - m_containerSize.width), 0.0f);
    const float y = std::max(std::min(p.y, m_containerSize.height), m_viewSize.height);
    return engine::Vec2(x, y);
}

engine::Vec2 ZoScrollView::HoldToBounceRange(const engine::Vec2& p) const {
    const float x = std::min(std::max(p.x, m_minOverscroll.x), m_maxOverscroll.x);
    const float y = std::min(std::max(p.y, m_minOverscroll.y), m_maxOverscroll.y);
    return engine::Vec2(x, y);
}

// Drags and inertia pass through this virtual method, but the animated return does not: MoveTo
// sets the position on the container directly.
void ZoScrollView::setContainerPosition(const engine::Vec2& position) {
    if (m_pContainer) m_pContainer->setPosition(position.x, position.y);
}

void ZoScrollView::UpdateScrollBar() {
    if (m_pScrollBar) m_pScrollBar->UpdateScrollBar();
}

bool ZoScrollView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (touch->getID() != 0 || !AncestorsVisible(this)) return false;
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    if (!engine::Rect(0.0f, 0.0f, m_viewSize.width, m_viewSize.height).containsPoint(p)) return false;
    m_bTouchMoved = false;
    // A glide still scheduled from the last drag sees this flag in its next InertiaStep and
    // unschedules itself.
    m_bTouchDown = true;
    m_touchStart = m_touchLast = p;
    m_scrollDistance = engine::Vec2::ZERO;
    return true;
}

void ZoScrollView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!m_pContainer) return;
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    m_bTouchMoved = true;
    engine::Vec2 delta = p - m_touchLast;
    // The reference point advances even when the dead zone then drops the step, so dropped steps
    // are not added up and made good later.
    m_touchLast = p;
    delta = engine::Vec2(DropDeadZone(delta.x), DropDeadZone(delta.y));
    if (m_eDirection == SCROLLVIEW_DIRECTION_VERTICAL) delta.x = 0.0f;
    if (m_eDirection == SCROLLVIEW_DIRECTION_HORIZONTAL) delta.y = 0.0f;

    setContainerPosition(m_pContainer->getPosition() + delta);
    UpdateScrollBar();
    // The position is read back, not computed, so the clamp works on whatever the container's own
    // setter accepted.
    const engine::Vec2 q = m_pContainer->getPosition();
    engine::Vec2 c = HoldToBounceRange(q);
    m_scrollDistance = delta - (c - q);
    if (!m_bBounceable) c = HoldToHardRange(c);
    setContainerPosition(c);
    UpdateScrollBar();
}

void ZoScrollView::onTouchEnded(engine::Touch*, engine::Event*) {
    // A tap without movement starts no glide. The step left by the last onTouchMoved becomes the
    // starting speed.
    if (m_bTouchMoved) schedule([this](float dt) { InertiaStep(dt); }, kInertiaKey);
    m_bTouchMoved = false;
    m_bTouchDown = false;
}

void ZoScrollView::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (!isVisible()) return;
    m_bTouchMoved = false;
    m_bTouchDown = false;
}

void ZoScrollView::InertiaStep(float) {
    if (m_bTouchDown || !m_pContainer) {
        unschedule(kInertiaKey);
        return;
    }
    setContainerPosition(m_pContainer->getPosition() + m_scrollDistance);
    UpdateScrollBar();
    const engine::Vec2 q = m_pContainer->getPosition();
    engine::Vec2 c = HoldToBounceRange(q);
    // The part cut off by the clamp is taken out of the speed before the decay: a step of 20 that
    // overshoots by 10 leaves (20 - 10) * 0.95 = 9.5. Without any clamping, a start of 20 points
    // per frame falls below the stop limit after 59 frames.
    m_scrollDistance = (m_scrollDistance + c - q) * kInertiaDecay;
    if (!m_bBounceable) c = HoldToHardRange(c);
    setContainerPosition(c);
    UpdateScrollBar();

    const bool fast =
        std::fabs(m_scrollDistance.x) > kInertiaStop || std::fabs(m_scrollDistance.y) > kInertiaStop;
    // Exact comparison works here because a clamped coordinate is a copy of the bound itself.
    // Touching an edge on one axis ends the glide on both.
    const bool onEdge = c.x == m_minOverscroll.x || c.x == m_maxOverscroll.x || c.y == m_minOverscroll.y ||
                        c.y == m_maxOverscroll.y;
    if (fast && !onEdge) return;

    unschedule(kInertiaKey);
    const engine::Vec2 position = m_pContainer->getPosition();
    const engine::Vec2 hard = HoldToHardRange(position);
    engine::Vec2 target = position;
    // Only axes that may scroll are corrected, so a vertical view keeps whatever x its container
    // was given.
    if (m_eDirection != SCROLLVIEW_DIRECTION_VERTICAL) target.x = hard.x;
    if (m_eDirection != SCROLLVIEW_DIRECTION_HORIZONTAL) target.y = hard.y;
    if (target != position) setContentOffsetInDuration(target, kBounceTime);
}

void ZoScrollView::setContentOffsetInDuration(const engine::Vec2& target, float duration) {
    if (!m_pContainer) return;
    m_pContainer->runAction(engine::Sequence::create(
        engine::MoveTo::create(duration, target), engine::CallFunc::create([this] { EndContentOffset(); })));
    // MoveTo moves the container without telling the bar, so this callback refreshes it each
    // frame. It ends with the animation through EndContentOffset, or earlier when a finger goes
    // down.
    schedule(
        [this](float) {
            if (m_bTouchDown) {
                unschedule(kBarRefreshKey);
                return;
            }
            UpdateScrollBar();
        },
        kBarRefreshKey);
}

void ZoScrollView::EndContentOffset() {
    // Without this the refresh would keep running after the animation, until the next touch.
    unschedule(kBarRefreshKey);
    if (m_pContainer && m_pContainer->getPositionY() > m_containerSize.height)
        setContainerPosition(engine::Vec2(m_pContainer->getPositionX(), m_containerSize.height));
    UpdateScrollBar();
}

void ZoScrollView::setVisible(bool visible) {
    engine::LayerColor::setVisible(visible);
    if (m_pScrollBar) m_pScrollBar->setVisible(visible);
}

// The origin goes through the full node transform, but the size is only multiplied by the scales
// from this node up to the root. The result therefore fits nodes that are moved and scaled, not
// rotated.
engine::Rect ZoScrollView::ViewRectInWindow() const {
    const engine::Vec2 origin = convertToWorldSpace(engine::Vec2::ZERO);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    for (const engine::Node* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    engine::Rect rect(origin.x, origin.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
    // A mirrored ancestor puts the rectangle on the other side of the origin.
    if (rect.size.width < 0) {
        // For example, an origin at 500 with a width of -300 becomes an origin at 200 with a width
        // of 300.
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

void ZoScrollView::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!m_bClipping) {
        engine::LayerColor::visit(renderer, parentToWorld);
        return;
    }
    const engine::Rect rect = ViewRectInWindow();
    // Remembers whether an outer node was already clipping, because that decides below between
    // restoring its rectangle and switching the scissor off.
    m_bScissorRestore = renderer->isScissorEnabled();
    if (m_bScissorRestore) {
        m_parentScissorRect = renderer->getScissorRect();
        const engine::Rect& parent = m_parentScissorRect;
        if (rect.intersectsRect(parent)) {
            // Clipping to the overlap keeps a nested view from drawing outside its parent's clip.
            // A view from 50 to 350 in a parent from 0 to 300 gives x = 50 and width 250.
            const float x = std::max(rect.getMinX(), parent.getMinX());
            const float y = std::max(rect.getMinY(), parent.getMinY());
            const float xx = std::min(rect.getMaxX(), parent.getMaxX());
            const float yy = std::min(rect.getMaxY(), parent.getMaxY());
            renderer->setScissor(engine::Rect(x, y, xx - x, yy - y));
        }
    } else {
        renderer->setScissor(rect);
    }
    engine::LayerColor::visit(renderer, parentToWorld);
    // The scissor setting belongs to the renderer and outlasts this call, so it must be put back
    // or nodes drawn later would be clipped to this view.
    if (m_bScissorRestore) {
        renderer->setScissor(m_parentScissorRect);
    } else {
        renderer->disableScissor();
    }
}

// ---- ZoScrollBar ----

ZoScrollBar* ZoScrollBar::createZoScrollBar(ZoScrollView* view, float offset, const char* horizontalImage,
                                            const char* verticalImage) {
    // The bar is autoreleased and the view stores a plain pointer, so the caller has to add it to
    // a parent to keep it alive.
    auto* bar = new ZoScrollBar();
    bar->init();
    bar->autorelease();
    bar->m_pScrollView = view;
    view->SetScrollBar(bar);
    bar->m_fBarOffset = offset;
    // The direction is read only here. A later setDirection on the view neither adds nor removes a
    // bar, so it has to be set before this call.
    const ZoScrollViewDirection direction = view->m_eDirection;
    if (direction != SCROLLVIEW_DIRECTION_VERTICAL) {
        bar->m_pHorizontalBar = engine::Scale9Sprite::create(horizontalImage);
        bar->m_pHorizontalBar->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        bar->m_pHorizontalBar->setPosition(0.0f, offset);
        bar->addChild(bar->m_pHorizontalBar);
    }
    if (direction != SCROLLVIEW_DIRECTION_HORIZONTAL) {
        bar->m_pVerticalBar = engine::Scale9Sprite::create(verticalImage);
        bar->m_pVerticalBar->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        bar->m_pVerticalBar->setPosition(offset, 0.0f);
        bar->addChild(bar->m_pVerticalBar);
    }
    bar->UpdateScrollBar();
    return bar;
}

void ZoScrollBar::UpdateScrollBar() {
    if (!m_pScrollView) return;
    if (m_pHorizontalBar) UpdateHorizontal();
    if (m_pVerticalBar) UpdateVertical();
}

// Content that fits hides the bar and returns early, which also keeps the division by
// content.width - view.width away from zero.
void ZoScrollBar::UpdateHorizontal() {
    const engine::Size view = m_pScrollView->m_viewSize;
    const engine::Size content = m_pScrollView->getContainerSize();
    if (content.width <= view.width) {
        m_pHorizontalBar->setVisible(false);
        return;
    }
    m_pHorizontalBar->setVisible(true);
    // The bar takes the same share of the view as the view takes of the content: 300 * 300 / 900 =
    // 100. With m_bAutoSize off it keeps the length of its image.
    float length = view.width * view.width / content.width;
    length = m_bAutoSize ? std::max(length, kMinLength) : m_pHorizontalBar->getOriginalSize().width;
    const float height = m_pHorizontalBar->getContentSize().height;
    m_pHorizontalBar->setPreferredSize(engine::Size(length, height));
    // The clamp parks the bar at its end while the content is in the bounce margin. With view 300,
    // content 900 and offset -300, r is 0.5 and the bar's centre lies at 50 + 0.5 * 200 = 150.
    const float r =
        std::min(std::max(-m_pScrollView->getContentOffset().x / (content.width - view.width), 0.0f), 1.0f);
    const engine::Vec2 at = m_pScrollView->getPosition();
    m_pHorizontalBar->setPosition(length * 0.5f + r * (view.width - length) + at.x, at.y - height);
}

void ZoScrollBar::UpdateVertical() {
    const engine::Size view = m_pScrollView->m_viewSize;
    const engine::Size content = m_pScrollView->getContainerSize();
    if (content.height <= view.height) {
        m_pVerticalBar->setVisible(false);
        return;
    }
    m_pVerticalBar->setVisible(true);
    float length = view.height * view.height / content.height;
    length = m_bAutoSize ? std::max(length, kMinLength) : m_pVerticalBar->getOriginalSize().height;
    const float width = m_pVerticalBar->getContentSize().width;
    m_pVerticalBar->setPreferredSize(engine::Size(width, length));
    // The ratio is 1 at the top of the content and 0 at its bottom, since y grows upwards. With
    // view 400 and content 1000 the length is 160; at offset 400 the centre is 80 + 230 + 5 = 315,
    // which leaves the 5 point gap above the bar.
    const float r = std::min(
        std::max((content.height - m_pScrollView->getContentOffset().y) / (content.height - view.height),
                 0.0f),
        1.0f);
    const engine::Vec2 at = m_pScrollView->getPosition();
    // The anchor is the bar's right edge, so adding its width places it just outside the view when
    // the offset is 0.
    m_pVerticalBar->setPosition(at.x + view.width + width + m_fBarOffset,
                                length * 0.5f + r * (view.height - 2 * kEndGap - length) + kEndGap + at.y);
}
