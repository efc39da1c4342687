#pragma once
// Rasterizer: the software back end. It paints the render pass's draw list (Renderer) into a frame
// of pixels the size of the view's frame, in draw order, with each entry's world transform, the
// node's displayed colour and opacity, its blend function, and the clips and scissor that were in
// force when it was drawn. No display or GPU is involved; the frame can be saved as a PNG or shown
// in a window.
//
// What it paints, by node type:
// - Sprite: its texture rectangle or frame (flips, tiling under repeat wrapping); Scale9Sprite its
//   nine slices (grey when in the GRAY state); a missing image or one with no pixels is a magenta
//   placeholder square carrying the picture's name, never nothing.
// - LayerColor: its rectangle in its colour, less the round lights its program's uniforms name
//   ("position"/"lightSize", "spinePosition"/"spineSize", pixels from the bottom left).
// - Label: TrueType text through SDL2_ttf (system fonts and fonts not packaged as files use the
//   bundled font; see TextInk), with outline and shadow; letters that were hidden, tinted or moved
//   are painted one by one; character maps cut their cells from the map's picture.
// - ProgressTimer: the part of its sprite that the bar or the radial sweep (clockwise from twelve
//   o'clock around the midpoint) uncovers.
// - ParticleSystemQuad: its particles as textured points whose colour and size go from the
//   dictionary's start to finish values over their life, at the system's elapsed time (a fixed
//   emission schedule, so a frame depends only on that time).
// - MotionStreak: its trail as a band of the stroke width that fades with age.
// - Any other node type: whatever an added painter paints (skeleton nodes paint their skin's
//   picture through one); unknown nodes paint nothing.
//
// Pictures are read through FileUtils and decoded once per file (forgetPictures drops them).
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"
#include "engine/raster/Pixels.h"

namespace engine {

class Director;
class Label;
class Node;
class ParticleSystemQuad;
class MotionStreak;
class ProgressTimer;
class Scale9Sprite;
class Sprite;
class LayerColor;
class TextInk;
class View;

class Rasterizer {
public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Paints the renderer's last pass over black, on a frame of the view's frame size with its
    // pixels per point.
    void paint(const Renderer& renderer, const View& view);
    // The director's renderer and view (nothing when it has no view).
    void paint(Director* director);

    const Pixels& frame() const { return frame_; }
    // The straight colour painted at a window point (points, origin bottom left); transparent
    // black outside the frame.
    Color4B colorAt(const Vec2& windowPoint) const;
    bool saveFrame(const std::string& path, std::string* error) const { return savePng(frame_, path, error); }

    // A painter is asked first for every node drawn; returning true means it painted the node.
    using Painter = std::function<bool(Node* node, const AffineTransform& nodeToWorld, Rasterizer& raster)>;
    void addPainter(Painter painter);

    // For painters: the picture of an image (by asset name) stretched over `local`, a rectangle in
    // the space of the node at `nodeToWorld`, tinted (colour multiplied, alpha as opacity). A
    // missing picture paints the placeholder with that name.
    void drawPicture(const std::string& image, const AffineTransform& nodeToWorld, const Rect& local,
                     const Color4B& tint, bool additive = false);

    // Drops the decoded pictures (the packaged files changed).
    void forgetPictures();

private:
    struct ClipState;
    struct Quad;

    // Pixels of an asset, or null when it has none (missing, listed only, unreadable).
    const Pixels* Picture(const std::string& name);
    const Pixels* Decode(const std::string& name);
    const Pixels* Placeholder(const std::string& name);
    const Pixels* Dot();
    void PrepareClip(const Renderer::DrawEntry& entry);
    void Fill(const Quad& q);

    void PaintSprite(Sprite* s, const AffineTransform& world, const Color4B& tint,
                     const std::function<bool(float, float)>& keep);
    void PaintScale9(Scale9Sprite* s, const AffineTransform& world);
    void PaintLayer(LayerColor* l, const AffineTransform& world);
    void PaintLabel(Label* l, const AffineTransform& world);
    void PaintProgress(ProgressTimer* p, const AffineTransform& world);
    void PaintParticles(ParticleSystemQuad* p, const AffineTransform& world);
    void PaintStreak(MotionStreak* m, const AffineTransform& world);
    void PaintInk(const Pixels& ink, const AffineTransform& world, const Rect& box, const Color4B& color);

    Pixels frame_;
    float scaleX_ = 1, scaleY_ = 1;
    const Renderer* renderer_ = nullptr;
    std::unique_ptr<ClipState> clip_;
    std::vector<Painter> painters_;
    std::unordered_map<std::string, const Pixels*> byName_;        // names asked for, resolved
    std::map<std::string, std::unique_ptr<Pixels>> pictures_;      // by full path; null: no pixels
    std::map<std::string, std::unique_ptr<Pixels>> placeholders_;  // by name
    std::unique_ptr<Pixels> dot_;
    std::unique_ptr<TextInk> ink_;
};

}  // namespace engine
