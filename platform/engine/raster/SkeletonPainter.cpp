/*
 * Teaches the rasterizer to paint skeleton nodes: the added painter declines other node types and
 * hands the skin's picture to drawPicture with the node's tint.
 */
#include "engine/raster/SkeletonPainter.h"

#include <algorithm>

#include "engine/raster/Rasterizer.h"
#include "skeleton/SkeletonNode.h"

namespace engine {

void addSkeletonPainter(Rasterizer* raster) {
    raster->addPainter([](Node* node, const AffineTransform& world, Rasterizer& r) {
        auto* s = dynamic_cast<skeleton::SkeletonNode*>(node);
        if (!s) return false;
        const std::string& picture = s->getSkinPicture();
        const Size size = s->getContentSize();
        // Returning true still claims the node, so one with nothing to show counts as painted.
        if (picture.empty() || size.width <= 0 || size.height <= 0) return true;
        const skeleton::RootPose pose = s->getPose();
        const AffineTransform posed = world * s->getPoseTransform();
        const Color3B c = s->getDisplayedColor();
        // The clamp keeps the product within 0 to 255, so the rounding cast fits: 255 at pose
        // opacity 0.5 gives 127.5, painted as 128.
        const float opacity = float(s->getDisplayedOpacity()) * std::clamp(pose.opacity, 0.0f, 1.0f);
        r.drawPicture(picture, posed, Rect(0, 0, size.width, size.height),
                      Color4B(c.r, c.g, c.b, uint8_t(opacity + 0.5f)));
        return true;
    });
}

}  // namespace engine
