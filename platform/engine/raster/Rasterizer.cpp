/*
 * Paints a frame in software by walking the renderer's draw list in order, later entries over
 * earlier ones. For each entry PrepareClip reduces the clips to a pixel rectangle plus tests per
 * pixel; then the registered painters are asked, and if none takes the node its type picks a Paint
 * method. Those methods describe what to draw as Quads, which Fill blends into frame_. Node and
 * world space have y up while the frame has y down, so the transforms to pixels flip it. Decoded
 * pictures are cached until forgetPictures.
 */
#include "engine/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/core/View.h"
#include "engine/raster/TextInk.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/MotionStreak.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The far edges are exclusive, so [0, 10) and [10, 20) share no pixel. Intersecting separate
// rectangles can leave x0 above x1, which counts as empty and is not corrected.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Multiplies two values of 0..255 as if they were fractions of 255, rounded to nearest: 255 leaves
// the other unchanged, and 128 with 128 gives 64.
inline uint32_t Mul8(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Colour times a tint, straight values 0..255, into premultiplied multipliers.
struct Modulate {
    uint32_t r, g, b, a;
    // White at full opacity changes nothing, so apply can return the pixel as it is.
    bool plain;
    // The colour is multiplied by alpha up front because the pixels are premultiplied: fading has
    // to dim colour and alpha together.
    explicit Modulate(const Color4B& c)
        : r(Mul8(c.r, c.a)),
          g(Mul8(c.g, c.a)),
          b(Mul8(c.b, c.a)),
          a(c.a),
          plain(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {}
    uint32_t apply(uint32_t p) const {
        if (plain) return p;
        return packPixel(Mul8(p & 0xFF, r), Mul8((p >> 8) & 0xFF, g), Mul8((p >> 16) & 0xFF, b),
                         Mul8(p >> 24, a));
    }
};

// Premultiplied source over destination: s + d × (1 - source alpha), two channels a multiply.
// No channel of a premultiplied pixel exceeds its alpha, so the sum never overflows.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    const uint32_t k = 255 - sa;
    // Red and blue are computed together, with eight free bits above each. 0x80 rounds, and adding
    // the high byte before the shift divides by 255 instead of 256: channel 200 with k 127 gives
    // 25400 + 128 = 25528, plus 99 is 25627, and shifted by 8 that is 100.
    uint32_t rb = (d & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    // Green and alpha are moved down to get the same free bits. The last mask leaves the results
    // in their upper places, so no shift back is needed.
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return s + (rb | ag);
}

// Adds channel by channel and stops at 255: 200 + 100 gives 255. Without the limit the carry would
// spill into the next channel.
inline uint32_t Add(uint32_t s, uint32_t d) {
    const uint32_t r = std::min(255u, (s & 0xFF) + (d & 0xFF));
    const uint32_t g = std::min(255u, ((s >> 8) & 0xFF) + ((d >> 8) & 0xFF));
    const uint32_t b = std::min(255u, ((s >> 16) & 0xFF) + ((d >> 16) & 0xFF));
    const uint32_t a = std::min(255u, (s >> 24) + (d >> 24));
    return packPixel(r, g, b, a);
}

Color4B Tint(const Color3B& c, uint8_t opacity) { return Color4B(c.r, c.g, c.b, opacity); }

// Multiplies straight colours channel by channel, so two opacities of 128 combine to 64.
Color4B Times(const Color4B& x, const Color4B& y) {
    return Color4B(uint8_t(Mul8(x.r, y.r)), uint8_t(Mul8(x.g, y.g)), uint8_t(Mul8(x.b, y.b)),
                   uint8_t(Mul8(x.a, y.a)));
}

// Half-open range of x (pixel centres x + 0.5) where lo <= a·X + k < hi.
bool Solve(float a, float k, float lo, float hi, float* xmin, float* xmax) {
    // With almost no slope the value is the same all along the row, so the row is either wholly
    // in, leaving the range alone, or wholly out. Dividing by a would blow up.
    if (std::fabs(a) < 1e-9f) return k >= lo && k < hi;
    float t0 = (lo - k) / a, t1 = (hi - k) / a;
    // A negative slope reaches hi first: a = -2, k = 10 and the range 0 to 4 give 5 and 3, which
    // become 3 to 5. The result may be an empty range, which the caller has to check.
    if (t0 > t1) std::swap(t0, t1);
    *xmin = std::max(*xmin, t0);
    *xmax = std::min(*xmax, t1);
    return true;
}

// The remainder takes the sign of i, so -1 with n = 4 stays -1 and is moved to 3. n must not be 0.
int WrapIndex(int i, int n) {
    i %= n;
    return i < 0 ? i + n : i;
}

float Num(const ValueMap& d, const char* key, float fallback) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.asFloat();
}

// A fixed pseudo-random number in [0, 1) for particle k's property `salt`.
float Hash01(uint64_t k, uint64_t salt) {
    // The same k and salt give the same number in each frame, so a particle's properties can be
    // worked out again instead of being stored.
    uint64_t z = k * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly; the largest result is just below 1 and
    // does not round up to it.
    return float(z >> 40) / float(1ull << 24);
}

// Strips directory and extension: "ui/button.png" gives "button". A name that starts with its only
// dot, such as ".png", is kept whole, and an empty result becomes "?".
std::string ShortName(const std::string& name) {
    std::string s = name;
    const size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    const size_t dot = s.find_last_of('.');
    if (dot != std::string::npos && dot > 0) s = s.substr(0, dot);
    return s.empty() ? "?" : s;
}

}  // namespace

// The clips and scissor of one draw entry: a pixel rectangle, plus the clips that need a test per
// pixel (stencils, inverted or turned rectangles).
struct Rasterizer::ClipState {
    // paint() puts -2 here before the first entry, as a mark that nothing is prepared yet for this
    // frame.
    int clip = -2;
    bool scissored = false;
    Rect scissor;
    PixelRect bounds;
    // Borrowed from the renderer, and rebuilt by PrepareClip when the clip changes.
    std::vector<const Renderer::Clip*> exact;
    float height = 0;  // the frame's height in pixels
    float sx = 1, sy = 1;

    // Takes the pixel's centre back to world space, flipping y: with height 100 and scale 2, row 0
    // lies at (100 - 0.5) / 2 = 49.75. The point has to satisfy each clip in `exact`; within one
    // clip a single shape containing it is enough.
    bool passes(int x, int y) const {
        const Vec2 w((float(x) + 0.5f) / sx, (height - (float(y) + 0.5f)) / sy);
        for (const Renderer::Clip* c : exact) {
            bool inside = false;
            for (const Renderer::ClipShape& s : c->shapes) {
                if (s.rect.containsPoint(s.worldToLocal.apply(w))) {
                    inside = true;
                    break;
                }
            }
            // One comparison covers both refusals: outside a plain clip (false and false) and
            // inside an inverted one (true and true).
            if (inside == c->inverted) return false;
        }
        return true;
    }
};

// A parallelogram to fill: `local` in a node's space, placed by localToPixel; with a picture,
// texels come from localToTexel of each pixel centre (nearest texel).
struct Rasterizer::Quad {
    AffineTransform localToPixel;
    Rect local;
    // Not owned. Null fills the quad with the tint alone.
    const Pixels* picture = nullptr;
    AffineTransform localToTexel;
    // Texels beyond the picture's edge repeat it; otherwise they are clamped to the edge.
    bool wrap = false;
    Color4B tint{255, 255, 255, 255};
    bool additive = false;
    bool gray = false;
    // Null keeps the whole quad. The function pointed to must live until Fill returns.
    const std::function<bool(float, float)>* keep = nullptr;  // by local point
};

Rasterizer::Rasterizer() : clip_(std::make_unique<ClipState>()), ink_(std::make_unique<TextInk>()) {}
// Defined here because unique_ptr needs the complete ClipState to delete it.
Rasterizer::~Rasterizer() = default;

// Painters are asked in the order they were added, and the first to return true ends the search.
void Rasterizer::addPainter(Painter painter) { painters_.push_back(std::move(painter)); }

// byName_ holds plain pointers into pictures_, so the two must be emptied together or names would
// lead to freed pixels. Afterwards files are looked up and decoded anew.
void Rasterizer::forgetPictures() {
    byName_.clear();
    pictures_.clear();
    placeholders_.clear();
}

void Rasterizer::paint(Director* director) {
    if (director && director->getView()) paint(*director->getRenderer(), *director->getView());
}

Color4B Rasterizer::colorAt(const Vec2& p) const {
    const int x = int(std::floor(p.x * scaleX_));
    // World y runs up and rows run down: with a frame 100 pixels high and scale 2, y = 10 falls in
    // row 80. Points outside the frame give transparent black.
    const int y = int(std::floor(float(frame_.height) - p.y * scaleY_));
    if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return Color4B(0, 0, 0, 0);
    return frame_.colorAt(x, y);
}

void Rasterizer::paint(const Renderer& renderer, const View& view) {
    const Size fs = view.getFrameSize();
    // At least one pixel each way, so a view without size still leaves a frame with rows to
    // address.
    const int w = std::max(1, int(std::lround(fs.width)));
    const int h = std::max(1, int(std::lround(fs.height)));
    if (frame_.width != w || frame_.height != h) {
        frame_ = Pixels(w, h);
    }
    // The frame starts opaque black each time; nothing of the previous picture is kept.
    std::fill(frame_.data.begin(), frame_.data.end(), packPixel(0, 0, 0, 255));
    scaleX_ = view.getScaleX();
    scaleY_ = view.getScaleY();
    // Needed by PrepareClip to follow clip parents. It is borrowed for this call and reset to null
    // at the end.
    renderer_ = &renderer;
    clip_->clip = -2;

    for (const Renderer::DrawEntry& e : renderer.getDrawList()) {
        Node* n = e.node;
        // Done before the painters run, so that what they draw through drawPicture is clipped as
        // well. An entry clipped away entirely is not shown to them.
        PrepareClip(e);
        if (clip_->bounds.empty()) continue;
        bool done = false;
        for (const Painter& p : painters_) {
            if (p(n, e.nodeToWorld, *this)) {
                done = true;
                break;
            }
        }
        if (done) continue;
        // The order matters: a Scale9Sprite is also a Sprite and would be drawn unsliced if the
        // Sprite test came first. Nodes of none of these types draw nothing themselves.
        if (auto* s9 = dynamic_cast<Scale9Sprite*>(n)) {
            PaintScale9(s9, e.nodeToWorld);
        } else if (auto* s = dynamic_cast<Sprite*>(n)) {
            PaintSprite(s, e.nodeToWorld, Tint(s->getDisplayedColor(), s->getDisplayedOpacity()), {});
        } else if (auto* l = dynamic_cast<LayerColor*>(n)) {
            PaintLayer(l, e.nodeToWorld);
        } else if (auto* t = dynamic_cast<Label*>(n)) {
            PaintLabel(t, e.nodeToWorld);
        } else if (auto* pt = dynamic_cast<ProgressTimer*>(n)) {
            PaintProgress(pt, e.nodeToWorld);
        } else if (auto* ps = dynamic_cast<ParticleSystemQuad*>(n)) {
            PaintParticles(ps, e.nodeToWorld);
        } else if (auto* ms = dynamic_cast<MotionStreak*>(n)) {
            PaintStreak(ms, e.nodeToWorld);
        }
    }
    renderer_ = nullptr;
}

void Rasterizer::PrepareClip(const Renderer::DrawEntry& e) {
    ClipState& c = *clip_;
    // Same clip and scissor as the entry before, so bounds and exact still hold.
    if (c.clip == e.clip && c.scissored == e.scissored && (!e.scissored || c.scissor == e.scissor)) return;
    c.clip = e.clip;
    c.scissored = e.scissored;
    c.scissor = e.scissor;
    c.exact.clear();
    c.height = float(frame_.height);
    c.sx = scaleX_;
    c.sy = scaleY_;
    c.bounds = {0, 0, frame_.width, frame_.height};
    auto toPixels = [&](const Rect& world) {
        // The upper edge in pixels comes from the largest world y, because the axis flips.
        const float top = c.height - world.getMaxY() * scaleY_;
        const float bottom = c.height - world.getMinY() * scaleY_;
        auto edge = [](float v, int hi) {
            // Finds the first pixel whose centre is at or beyond v: 10.4 gives 10 (centre 10.5)
            // and 10.6 gives 11. Used for both ends, this makes a half-open range. Clamping first
            // keeps huge coordinates within the range of int.
            return int(std::ceil(std::clamp(v - 0.5f, -1.0f, float(hi) + 1)));
        };
        return PixelRect{edge(world.getMinX() * scaleX_, frame_.width), edge(top, frame_.height),
                         edge(world.getMaxX() * scaleX_, frame_.width), edge(bottom, frame_.height)};
    };
    if (e.scissored) c.bounds = c.bounds.intersect(toPixels(e.scissor));
    // Walks from the entry's clip up through its parents. All of them apply, so bounds can only
    // shrink on the way.
    for (int i = e.clip; i >= 0; i = renderer_->getClipParent(i)) {
        const Renderer::Clip* clip = renderer_->getClip(i);
        if (!clip) break;
        // An inverted clip cuts a piece out and cannot narrow the rectangle; it goes straight to
        // the test per pixel.
        if (!clip->inverted) {
            // A plain clip without shapes lets nothing through, and the empty bounds make paint()
            // skip the entry.
            if (clip->shapes.empty()) {
                c.bounds = PixelRect{};
                return;
            }
            Rect box;
            for (size_t k = 0; k < clip->shapes.size(); ++k) {
                // Shapes are kept with their world-to-local transform, so the inverse gives their
                // place in the world. The box encloses all of them, since being inside one shape
                // is enough.
                const Rect r = clip->shapes[k].worldToLocal.inverse().apply(clip->shapes[k].rect);
                box = k == 0 ? r : box.unionWithRect(r);
            }
            c.bounds = c.bounds.intersect(toPixels(box));
            const AffineTransform& m = clip->shapes[0].worldToLocal;
            // With b and c zero the shape is neither turned nor skewed and equals its box. Several
            // shapes, or a turned one, leave corners or gaps in the box that still have to be
            // tested.
            if (clip->shapes.size() == 1 && m.b == 0 && m.c == 0) continue;  // the box is exact
        }
        c.exact.push_back(clip);
    }
}

// Works backwards from the target: for each row it finds the span of pixels whose centres lie in
// the quad, then maps those centres to texels. Going this way leaves no holes when a picture is
// enlarged or turned.
void Rasterizer::Fill(const Quad& q) {
    const ClipState& clip = *clip_;
    if (q.local.size.width <= 0 || q.local.size.height <= 0 || q.tint.a == 0) return;
    // A node scaled to nothing (a popup about to grow) covers no pixel and has no inverse.
    const AffineTransform& m = q.localToPixel;
    const float det = m.a * m.d - m.b * m.c;
    // Written as a negated comparison so that a determinant that is not a number is turned away
    // too.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return;
    PixelRect area = clip.bounds;
    {
        const Rect box = q.localToPixel.apply(q.local);
        auto clampTo = [](float v, int hi) { return std::clamp(v, -1.0f, float(hi) + 1); };
        // A rough box with a pixel to spare; the exact ends of each row are found below. The clamp
        // comes before the cast because a float beyond the range of int must not be converted.
        const PixelRect b{int(std::floor(clampTo(box.getMinX(), frame_.width))),
                          int(std::floor(clampTo(box.getMinY(), frame_.height))),
                          int(std::ceil(clampTo(box.getMaxX(), frame_.width))) + 1,
                          int(std::ceil(clampTo(box.getMaxY(), frame_.height))) + 1};
        area = area.intersect(b);
    }
    if (area.empty()) return;
    const AffineTransform toLocal = q.localToPixel.inverse();
    // Applied right to left: pixel to local, then local to texel.
    const AffineTransform toTexel = q.localToTexel * toLocal;
    const Modulate mod(q.tint);
    const bool exact = !clip.exact.empty();
    const float lx0 = q.local.getMinX(), lx1 = q.local.getMaxX();
    const float ly0 = q.local.getMinY(), ly1 = q.local.getMaxY();
    const Pixels* pic = q.picture;
    // The tint in premultiplied form, used when there is no picture.
    const uint32_t solid = mod.apply(packPixel(255, 255, 255, 255));
    // The common case: a picture drawn over, with no per-pixel test.
    const bool fast = pic && !exact && !q.keep && !q.wrap && !q.gray && !q.additive;

    for (int y = area.y0; y < area.y1; ++y) {
        const float Y = float(y) + 0.5f;
        // local = toLocal · (X, Y): linear in X along the row.
        const float kx = toLocal.c * Y + toLocal.tx, ky = toLocal.d * Y + toLocal.ty;
        float xmin = float(area.x0) + 0.5f, xmax = float(area.x1) + 0.5f;
        // The first call cuts the row at the quad's left and right sides, the second at its bottom
        // and top. A parallelogram is convex, so what remains is a single span.
        if (!Solve(toLocal.a, kx, lx0, lx1, &xmin, &xmax)) continue;
        if (!Solve(toLocal.b, ky, ly0, ly1, &xmin, &xmax)) continue;
        // A centre on the near edge belongs to the quad and one on the far edge does not: 3.2 to
        // 7.5 covers pixels 3 to 6, and pixel 7, centred at 7.5, is left to a neighbour starting
        // there. Blended quads that meet thus do not paint their seam twice.
        const int xs = std::max(area.x0, int(std::ceil(xmin - 0.5f)));
        const int xe = std::min(area.x1, int(std::ceil(xmax - 0.5f)));
        if (xs >= xe) continue;
        uint32_t* row = &frame_.at(0, y);
        if (!pic) {
            for (int x = xs; x < xe; ++x) {
                if (exact && !clip.passes(x, y)) continue;
                if (q.keep) {
                    const float X = float(x) + 0.5f;
                    // The test wants a point in the node's space, so the pixel centre is mapped
                    // back first.
                    if (!(*q.keep)(toLocal.a * X + kx, toLocal.b * X + ky)) continue;
                }
                row[x] = q.additive ? Add(solid, row[x]) : Over(solid, row[x]);
            }
            continue;
        }
        const float X0 = float(xs) + 0.5f;
        // The texel position at the first centre. Moving one pixel right adds toTexel.a and
        // toTexel.b, so the loops need just additions.
        const float u0 = toTexel.a * X0 + toTexel.c * Y + toTexel.tx;
        const float v0 = toTexel.b * X0 + toTexel.d * Y + toTexel.ty;
        if (fast) {
            // Texels in 16.16 fixed point along the row, clamped to the picture.
            int64_t u = int64_t(u0 * 65536.0f), v = int64_t(v0 * 65536.0f);
            // Texels per pixel in fixed point: a picture drawn at half size steps by 2 × 65536 =
            // 131072 and takes every other texel.
            const int64_t du = int64_t(toTexel.a * 65536.0f), dv = int64_t(toTexel.b * 65536.0f);
            // Rounding can put the ends of a span slightly outside the picture, so the indices are
            // clamped to these.
            const int64_t maxU = int64_t(pic->width - 1), maxV = int64_t(pic->height - 1);
            const uint32_t* texels = pic->data.data();
            const size_t stride = size_t(pic->width);
            if (dv == 0 && mod.plain) {
                // An upright picture: one texel row for the whole span.
                const uint32_t* line = texels + size_t(std::clamp<int64_t>(v >> 16, 0, maxV)) * stride;
                for (int x = xs; x < xe; ++x, u += du) {
                    const uint32_t t = line[std::clamp<int64_t>(u >> 16, 0, maxU)];
                    // An opaque texel replaces the pixel and an empty one leaves it alone; only
                    // the ones between need blending.
                    if ((t >> 24) == 255) {
                        row[x] = t;
                    } else if (t != 0) {
                        row[x] = Over(t, row[x]);
                    }
                }
                continue;
            }
            for (int x = xs; x < xe; ++x, u += du, v += dv) {
                const int64_t iu = std::clamp<int64_t>(u >> 16, 0, maxU),
                              iv = std::clamp<int64_t>(v >> 16, 0, maxV);
                const uint32_t t = texels[size_t(iv) * stride + size_t(iu)];
                if (mod.plain) {
                    if ((t >> 24) == 255) {
                        row[x] = t;
                    } else if (t != 0) {
                        row[x] = Over(t, row[x]);
                    }
                } else if (t != 0) {
                    row[x] = Over(mod.apply(t), row[x]);
                }
            }
            continue;
        }
        float u = u0, v = v0;
        const float du = toTexel.a, dv = toTexel.b;
        // The texel position advances in the loop header, so pixels skipped by continue still move
        // it along.
        for (int x = xs; x < xe; ++x, u += du, v += dv) {
            if (exact && !clip.passes(x, y)) continue;
            if (q.keep) {
                const float X = float(x) + 0.5f;
                if (!(*q.keep)(toLocal.a * X + kx, toLocal.b * X + ky)) continue;
            }
            // floor, not a plain cast: -0.3 has to become -1, which wraps to the last texel, while
            // a cast would give 0.
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            if (q.wrap) {
                iu = WrapIndex(iu, pic->width);
                iv = WrapIndex(iv, pic->height);
            } else {
                iu = std::clamp(iu, 0, pic->width - 1);
                iv = std::clamp(iv, 0, pic->height - 1);
            }
            uint32_t s = pic->data[size_t(iv) * size_t(pic->width) + size_t(iu)];
            if (q.gray) {
                // The weights add up to 256, so the shift divides by their sum and white stays
                // 255. As an average of premultiplied channels, the result does not exceed alpha,
                // which Over relies on.
                const uint32_t l = ((s & 0xFF) * 77 + ((s >> 8) & 0xFF) * 150 + ((s >> 16) & 0xFF) * 29) >> 8;
                s = packPixel(l, l, l, s >> 24);
            }
            // Tinted after the graying, so a coloured tint still shows.
            s = mod.apply(s);
            row[x] = q.additive ? Add(s, row[x]) : Over(s, row[x]);
        }
    }
}

// ---- Pictures ----

const Pixels* Rasterizer::Picture(const std::string& name) {
    if (name.empty()) return nullptr;
    auto known = byName_.find(name);
    if (known != byName_.end()) return known->second;
    const Pixels* found = Decode(name);
    // A failure is stored as null too, so a missing file is not searched for again in each frame.
    byName_[name] = found;
    return found;
}

const Pixels* Rasterizer::Decode(const std::string& name) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(name);
    if (full.empty()) return nullptr;
    // Different names can lead to one file; keyed by full path, it is decoded once and shared.
    auto it = pictures_.find(full);
    if (it != pictures_.end()) return it->second.get();
    auto pic = std::make_unique<Pixels>();
    if (!decodeImage(fu->getDataFromFile(full), pic.get())) pic.reset();
    // Taken before the move. The pixels stay where they are on the heap, so the pointer remains
    // good.
    const Pixels* out = pic.get();
    pictures_[full] = std::move(pic);
    return out;
}

// Builds one square per name, a frame with the short name inside, so that a missing picture can be
// recognised on screen. Unlike Picture, it does not return null.
const Pixels* Rasterizer::Placeholder(const std::string& name) {
    auto it = placeholders_.find(name);
    if (it != placeholders_.end()) return it->second.get();
    constexpr int kSide = 70;
    auto pic = std::make_unique<Pixels>(kSide, kSide, packPixel(255, 0, 255, 255));
    const uint32_t edge = packPixel(60, 0, 60, 255);
    for (int i = 0; i < kSide; ++i) {
        for (int t = 0; t < 3; ++t) {
            // Draws all four sides at once, three pixels thick: t counts inwards from the edge and
            // i runs along it.
            pic->at(i, t) = pic->at(i, kSide - 1 - t) = pic->at(t, i) = pic->at(kSide - 1 - t, i) = edge;
        }
    }
    // The name, shrunk to fit, in white.
    if (const Pixels* ink = ink_->line("", 14, 0, ShortName(name))) {
        // Leaves 62 of the 70 pixels for the text: ink 124 wide is halved, while text that already
        // fits is not enlarged.
        const float k = std::min(1.0f, float(kSide - 8) / float(ink->width));
        const int w = std::max(1, int(float(ink->width) * k)), h = std::max(1, int(float(ink->height) * k));
        const int ox = (kSide - w) / 2, oy = (kSide - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Picks the nearest ink pixel for each target pixel; the limit catches a quotient
                // rounded past the last one.
                const uint32_t s = ink->at(std::min(ink->width - 1, int(float(x) / k)),
                                           std::min(ink->height - 1, int(float(y) / k)));
                pic->at(ox + x, oy + y) = Over(s, pic->at(ox + x, oy + y));
            }
        }
    }
    const Pixels* out = pic.get();
    placeholders_[name] = std::move(pic);
    return out;
}

// A soft round spot that stands in for a particle system's picture when there is none. It is built
// on first use and kept.
const Pixels* Rasterizer::Dot() {
    if (!dot_) {
        constexpr int kSide = 32;
        dot_ = std::make_unique<Pixels>(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = (float(x) + 0.5f) / kSide * 2 - 1, dy = (float(y) + 0.5f) / kSide * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Fades with the square of the distance: 255 at the centre, 191 halfway out and 0
                // from the rim on.
                const uint32_t a = r >= 1 ? 0 : uint32_t(255 * (1 - r * r));
                // White in premultiplied form, so all four channels equal the alpha.
                dot_->at(x, y) = packPixel(a, a, a, a);
            }
        }
    }
    return dot_.get();
}

// Stretches a whole picture, or its placeholder, over `local`. It uses the frame, scale and clip
// prepared for the current entry, so a painter calls it while paint() is running.
void Rasterizer::drawPicture(const std::string& image, const AffineTransform& nodeToWorld, const Rect& local,
                             const Color4B& tint, bool additive) {
    const Pixels* pic = Picture(image);
    if (!pic) pic = Placeholder(image);
    if (local.size.width <= 0 || local.size.height <= 0) return;
    Quad q;
    // Read right to left: node to world, then scaled to pixels with y flipped and moved down by
    // the frame's height. World y = 0 lands on the bottom edge and larger values above it.
    q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * nodeToWorld;
    q.local = local;
    q.picture = pic;
    const float kx = float(pic->width) / local.size.width, ky = float(pic->height) / local.size.height;
    // The left edge of `local` maps to texel column 0 and its top edge to row 0, as pictures are
    // stored with the top row first.
    q.localToTexel = AffineTransform{kx, 0, 0, -ky, -kx * local.getMinX(), ky * local.getMaxY()};
    q.tint = tint;
    q.additive = additive;
    Fill(q);
}

// ---- Node types ----

void Rasterizer::PaintSprite(Sprite* s, const AffineTransform& world, const Color4B& tint,
                             const std::function<bool(float, float)>& keep) {
    Texture2D* tex = s->getTexture();
    const Size cs = s->getContentSize();
    if (!tex || cs.width <= 0 || cs.height <= 0) return;
    Quad q;
    q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * world;
    q.tint = tint;
    q.additive = s->getBlendFunc().isAdditive();
    // An empty function becomes null, which leaves Fill free to use its faster loop.
    q.keep = keep ? &keep : nullptr;
    // A texture that is itself a placeholder, or whose file cannot be decoded, shows the square
    // with the name, stretched over the whole content size.
    const Pixels* pic = tex->isPlaceholder() ? nullptr : Picture(tex->getPath());
    if (!pic) {
        const std::string& name = s->getResourceName().empty() ? tex->getName() : s->getResourceName();
        q.picture = Placeholder(name);
        q.local = Rect(0, 0, cs.width, cs.height);
        const float kx = float(q.picture->width) / cs.width, ky = float(q.picture->height) / cs.height;
        q.localToTexel = AffineTransform{kx, 0, 0, -ky, 0, ky * cs.height};
        Fill(q);
        return;
    }
    const Rect rect = s->getTextureRect();
    // A frame smaller than its picture's original size sits in its middle.
    Rect d(0, 0, rect.size.width, rect.size.height);
    if (s->getSpriteFrame())
        d.origin = Vec2((cs.width - rect.size.width) / 2, (cs.height - rect.size.height) / 2);
    const Size ts = tex->getContentSize();
    // Texture rectangles are in the texture's own units, which may differ from the decoded pixels:
    // 128 pixels for a width of 64 give a factor of 2.
    const float kx = ts.width > 0 ? float(pic->width) / ts.width : 1;
    const float ky = ts.height > 0 ? float(pic->height) / ts.height : 1;
    // Texels: u from the rectangle's left, v down from its top; a flip mirrors within it.
    const float ua = s->isFlippedX() ? -kx : kx;
    const float utx =
        s->isFlippedX() ? kx * (rect.getMinX() + d.getMaxX()) : kx * (rect.getMinX() - d.getMinX());
    // Local y runs up and texel rows run down, so the unflipped direction is the negative one
    // here: the top of d reads the rectangle's first row.
    const float vd = s->isFlippedY() ? ky : -ky;
    const float vty =
        s->isFlippedY() ? ky * (rect.getMinY() - d.getMinY()) : ky * (rect.getMinY() + d.getMaxY());
    q.local = d;
    q.picture = pic;
    q.localToTexel = AffineTransform{ua, 0, 0, vd, utx, vty};
    // A rotated frame lies in the texture turned by a quarter, so the mapping set above is
    // replaced.
    if (s->getSpriteFrame() && s->getSpriteFrame()->isRotated()) {
        // The upright picture's row from the top runs along the texture's x from the region's
        // right edge; its column runs down the texture's y.
        const float fx = s->isFlippedX() ? -ky : ky, fy = s->isFlippedY() ? -kx : kx;
        const float ox =
            s->isFlippedX() ? ky * (rect.getMinY() + d.getMaxX()) : ky * (rect.getMinY() - d.getMinX());
        const float oy = s->isFlippedY() ? kx * (rect.getMinX() + rect.size.height + d.getMinY())
                                         : kx * (rect.getMinX() + rect.size.height - d.getMaxY());
        // a and d are zero: u depends on local y alone and v on local x alone, which is why the
        // scales change places. The region is rect.size.height wide in the texture: starting at
        // 100 with height 40 and scale 1, the sprite's top edge reads u = 140 and its bottom edge
        // u = 100.
        q.localToTexel = AffineTransform{0, fx, fy, 0, oy, ox};
    }
    q.wrap = s->isTiled();
    Fill(q);
}

// Cuts the picture into a grid of three by three along the cap insets and stretches each source
// cell over its slice of the node. The corners keep their shape as far as getSliceRects gives them
// their own size.
void Rasterizer::PaintScale9(Scale9Sprite* s, const AffineTransform& world) {
    Texture2D* tex = s->getTexture();
    const Pixels* pic = tex && !tex->isPlaceholder() ? Picture(tex->getPath()) : nullptr;
    const Color4B tint = Tint(s->getDisplayedColor(), s->getDisplayedOpacity());
    if (!pic) {
        // Without pixels there is nothing to slice; PaintSprite then draws the placeholder, or
        // nothing if there is no texture.
        PaintSprite(s, world, tint, {});
        return;
    }
    const Rect rect = s->getTextureRect();
    const Size o = s->getOriginalSize();
    const Rect in = s->getEffectiveCapInsets();
    // Border widths on the source side: an original width of 30 with insets from 10 to 20 gives
    // left 10 and right 10, which leaves 10 for the middle. Insets reaching past the picture count
    // as a border of 0.
    const float left = std::max(0.0f, in.getMinX()), right = std::max(0.0f, o.width - in.getMaxX());
    const float bottom = std::max(0.0f, in.getMinY()), top = std::max(0.0f, o.height - in.getMaxY());
    // Start and size of the source columns and, below, of the rows. Rows count from the bottom, in
    // the order in which slices is indexed.
    const float sxs[3] = {0, left, o.width - right};
    const float sws[3] = {left, std::max(0.0f, o.width - left - right), right};
    const float sys[3] = {0, bottom, o.height - top};
    const float shs[3] = {bottom, std::max(0.0f, o.height - bottom - top), top};
    const Size ts = tex->getContentSize();
    const float kx = ts.width > 0 ? float(pic->width) / ts.width : 1;
    const float ky = ts.height > 0 ? float(pic->height) / ts.height : 1;
    const auto slices = s->getSliceRects();
    Quad q;
    q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * world;
    q.picture = pic;
    q.tint = tint;
    q.additive = s->getBlendFunc().isAdditive();
    q.gray = s->getState() == Scale9Sprite::State::GRAY;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect& d = slices[size_t(row * 3 + col)];
            // A border or middle of no size is left out, which also keeps the divisions below away
            // from zero.
            if (d.size.width <= 0 || d.size.height <= 0 || sws[col] <= 0 || shs[row] <= 0) continue;
            // Source units per local unit: a middle 10 wide stretched over 100 gives 0.1.
            const float fx = sws[col] / d.size.width, fy = shs[row] / d.size.height;
            // u = kx·(rect.x + sx + (lx - d.x)·fx); v = ky·(rect.y + (o.h - (sy + sh)) + (d.maxY - ly)·fy)
            q.local = d;
            q.localToTexel =
                AffineTransform{kx * fx,
                                0,
                                0,
                                -ky * fy,
                                kx * (rect.getMinX() + sxs[col] - d.getMinX() * fx),
                                ky * (rect.getMinY() + o.height - sys[row] - shs[row] + d.getMaxY() * fy)};
            Fill(q);
        }
    }
}

void Rasterizer::PaintLayer(LayerColor* l, const AffineTransform& world) {
    const Size cs = l->getContentSize();
    Quad q;
    q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * world;
    q.local = Rect(0, 0, cs.width, cs.height);
    q.tint = Tint(l->getDisplayedColor(), l->getDisplayedOpacity());
    q.additive = l->getBlendFunc().isAdditive();
    // A program with a light ("position" and "lightSize", optionally "spinePosition" and
    // "spineSize", all in pixels from the bottom left) leaves round holes in the layer.
    struct Hole {
        Vec2 at;
        float radius;
    };
    std::vector<Hole> holes;
    if (const ShaderProgram* program = l->getShaderProgram()) {
        // Adds a hole when both uniforms are set and the radius is positive, so a program used for
        // something else leaves the layer whole.
        auto hole = [&](const char* position, const char* size) {
            UniformValue p, r;
            if (program->getUniform(position, &p) && program->getUniform(size, &r) && r.asFloat() > 0)
                holes.push_back({p.asVec2(), r.asFloat()});
        };
        hole("position", "lightSize");
        hole("spinePosition", "spineSize");
    }
    // Declared outside the block below, because q.keep points to it until Fill has run.
    std::function<bool(float, float)> keep;
    if (!holes.empty()) {
        const AffineTransform toPixel = q.localToPixel;
        const float height = float(frame_.height);
        keep = [&holes, toPixel, height](float x, float y) {
            const Vec2 px = toPixel.apply(Vec2(x, y));
            // The uniforms count y from the bottom, so the pixel row is flipped back before
            // comparing.
            const float gx = px.x, gy = height - px.y;
            for (const Hole& h : holes) {
                const float dx = gx - h.at.x, dy = gy - h.at.y;
                // Compares squares, which saves a root for each pixel.
                if (dx * dx + dy * dy < h.radius * h.radius) return false;
            }
            return true;
        };
        q.keep = &keep;
    }
    Fill(q);
}

// Stretches the whole ink over `box`, given in the space that `world` places, and multiplies it by
// the colour.
void Rasterizer::PaintInk(const Pixels& ink, const AffineTransform& world, const Rect& box,
                          const Color4B& color) {
    Quad q;
    q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * world;
    q.local = box;
    q.picture = &ink;
    const float kx = float(ink.width) / box.size.width, ky = float(ink.height) / box.size.height;
    q.localToTexel = AffineTransform{kx, 0, 0, -ky, -kx * box.getMinX(), ky * box.getMaxY()};
    q.tint = color;
    Fill(q);
}

void Rasterizer::PaintLabel(Label* l, const AffineTransform& world) {
    const Size cs = l->getContentSize();
    const auto& cps = l->getCodepoints();
    const auto& lines = l->getLines();
    if (cps.empty() || cs.width <= 0 || cs.height <= 0) return;
    // The text colour is multiplied by the node's own colour and opacity, so fading the label
    // fades its text.
    const Color4B color = Times(l->getTextColor(), Tint(l->getDisplayedColor(), l->getDisplayedOpacity()));
    const float lineHeight = l->getLineHeight();
    const float advance = l->getLetterAdvance();
    // Text is drawn at the size it has on screen so that it stays sharp: font size 20 at a
    // vertical scale of 1.5 gives 30 pixels. The node's own scale is not included and stretches
    // the finished ink.
    const int px = std::max(1, int(std::lround(l->getFontSize() * scaleY_)));
    const std::string& font = l->getFontName();
    // Half the outline size, in pixels: size 4 at scale 1 gives 2. An enabled outline is at least
    // one pixel wide, however small the view.
    const int outline =
        l->isOutlineEnabled() ? std::max(1, int(std::lround(float(l->getOutlineSize()) * scaleY_ / 2))) : 0;
    const bool charMap = l->getLabelType() == Label::Type::CHARMAP;

    // Letters the game touched are painted one by one, each with its own look.
    bool oneByOne = charMap;
    if (!oneByOne && l->getLabelType() != Label::Type::SYSTEM) {
        for (int i = 0; i < int(cps.size()) && !oneByOne; ++i) {
            const Sprite* s = l->getLetter(i);
            // One letter that is hidden, coloured, faded, scaled or turned is enough to send the
            // whole label down the path per letter.
            oneByOne = s && (!s->isVisible() || s->getColor() != Color3B::WHITE || s->getOpacity() != 255 ||
                             s->getScaleX() != 1 || s->getScaleY() != 1 || s->getRotation() != 0);
        }
    }
    if (oneByOne) {
        const Pixels* map = charMap ? Picture(l->getCharMapFile()) : nullptr;
        const Size cell = l->getCharMapCellSize();
        for (int i = 0; i < int(cps.size()); ++i) {
            Sprite* s = l->getLetter(i);
            const std::string& cp = cps[size_t(i)];
            if (!s || !s->isVisible() || cp == " " || cp == "\t" || cp == "\n") continue;
            // The letter's transform leads into the label's space, and `world` takes it from
            // there.
            const AffineTransform lw = world * s->getNodeToParentTransform();
            const Color4B c = Times(color, Tint(s->getColor(), s->getOpacity()));
            const Size box = s->getContentSize();
            if (map && cell.width > 0 && cell.height > 0) {
                // At least one column, as the lines below divide by it.
                const int cols = std::max(1, int(float(map->width) / cell.width));
                // The cell comes from the character's first byte. With ten columns of 16 × 16
                // cells and a start of 32, 'A' (65) has index 33 and lies in column 3, row 3, at
                // texel (48, 48).
                const int index = int(static_cast<unsigned char>(cp[0])) - l->getCharMapStart();
                const int cx = (index % cols) * int(cell.width), cy = (index / cols) * int(cell.height);
                // Characters before the map's start or below its last row have no cell and are
                // left out.
                if (index < 0 || cy + int(cell.height) > map->height) continue;
                Quad q;
                q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * lw;
                q.local = Rect(0, 0, box.width, box.height);
                q.picture = map;
                const float kx = cell.width / box.width, ky = cell.height / box.height;
                q.localToTexel = AffineTransform{kx, 0, 0, -ky, float(cx), float(cy) + ky * box.height};
                q.tint = c;
                Fill(q);
                continue;
            }
            // Reached for a character map without a picture: the font size then follows the
            // letter's box, where a height of 24 at scale 1 gives 20 pixels.
            const int gpx = charMap ? std::max(1, int(std::lround(box.height * scaleY_ / 1.2f))) : px;
            const Pixels* g = ink_->line(font, gpx, 0, cp);
            if (!g) continue;
            float w = float(g->width) / scaleX_, h = float(g->height) / scaleY_;
            // Shrinks a glyph that is too large for its box, keeping its proportions, and does not
            // enlarge a small one. The result is centred in the box.
            const float k = std::min({1.0f, box.width / w, box.height / h});
            w *= k;
            h *= k;
            PaintInk(*g, lw, Rect((box.width - w) / 2, (box.height - h) / 2, w, h), c);
        }
        return;
    }

    const float textHeight = float(lines.size()) * lineHeight;
    // Upper edge of the text block, measured upwards from the label's bottom. For a label 100 high
    // with 40 of text, centring gives 70, so the text runs from 70 down to 30.
    float top = cs.height;
    if (l->getVerticalAlignment() == TextVAlignment::CENTER) top = (cs.height + textHeight) / 2;
    if (l->getVerticalAlignment() == TextVAlignment::BOTTOM) top = textHeight;
    const float pad = l->isOutlineEnabled() ? float(l->getOutlineSize()) : 0;
    // At least one letter advance, so that a label narrower than its padding does not squeeze
    // lines to nothing or to a negative width.
    const float room = std::max(advance, cs.width - 2 * pad);
    for (size_t li = 0; li < lines.size(); ++li) {
        std::string text;
        for (int index : lines[li]) {
            // Line breaks have no ink. Together with the trimming of trailing blanks below, this
            // aligns a line by its visible part.
            if (cps[size_t(index)] != "\n") text += cps[size_t(index)];
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        const Pixels* g = ink_->line(font, px, 0, text);
        // A line without ink is skipped, but li still counts it, so the lines below keep their
        // places.
        if (!g) continue;
        float w = float(g->width) / scaleX_;
        const float h = float(g->height) / scaleY_;
        if (w > room) w = room;  // wider than its box: squeezed to fit
        float x = pad;
        if (l->getHorizontalAlignment() == TextHAlignment::CENTER) x = (cs.width - w) / 2;
        if (l->getHorizontalAlignment() == TextHAlignment::RIGHT) x = cs.width - pad - w;
        const float cy = top - (float(li) + 0.5f) * lineHeight;
        const Rect box(x, cy - h / 2, w, h);
        // Shadow, outline and text are painted in this order, so that each covers the one before.
        if (l->isShadowEnabled()) {
            const Size off = l->getShadowOffset();
            // Takes over the label's alpha but not its colour, so the shadow fades with the text
            // and keeps its own hue.
            const Color4B sc = Times(l->getShadowColor(), Color4B(255, 255, 255, color.a));
            PaintInk(*g, world, Rect(box.origin + Vec2(off.width, off.height), box.size), sc);
        }
        if (outline > 0) {
            if (const Pixels* o = ink_->line(font, px, outline, text)) {
                const float ox = float(outline) / scaleX_, oy = float(outline) / scaleY_;
                // How much the line was squeezed: text 200 wide in a room of 100 gives 0.5. The
                // outline is narrowed by the same factor, or it would stick out beside the
                // letters.
                const float kw = w / (float(g->width) / scaleX_);
                const Rect obox(box.getMinX() - ox * kw, box.getMinY() - oy, float(o->width) / scaleX_ * kw,
                                float(o->height) / scaleY_);
                PaintInk(*o, world, obox, Times(l->getOutlineColor(), Color4B(255, 255, 255, color.a)));
            }
        }
        PaintInk(*g, world, box, color);
    }
}

void Rasterizer::PaintProgress(ProgressTimer* p, const AffineTransform& world) {
    Sprite* s = p->getSprite();
    if (!s || p->getPercentage() <= 0) return;
    // The sprite is not drawn as an entry of its own here, so its colour and opacity are combined
    // with the timer's.
    const Color4B tint =
        Times(Tint(p->getDisplayedColor(), p->getDisplayedOpacity()), Tint(s->getColor(), s->getOpacity()));
    const Size cs = p->getContentSize();
    if (p->getType() == ProgressTimer::Type::BAR) {
        const Rect filled = p->getFilledRect();
        // The sprite keeps its full size and mapping, and just the part inside the filled
        // rectangle is painted, so the picture does not shrink with the percentage.
        PaintSprite(s, world, tint, [filled](float x, float y) {
            return x >= filled.getMinX() && x < filled.getMaxX() && y >= filled.getMinY() &&
                   y < filled.getMaxY();
        });
        return;
    }
    // The filled angle in radians: 25 percent gives a quarter turn.
    const float sweep = p->getPercentage() / 100 * 2 * kPi;
    const Vec2 mid(p->getMidpoint().x * cs.width, p->getMidpoint().y * cs.height);
    const bool reverse = p->isReverseDirection();
    PaintSprite(s, world, tint, [=](float x, float y) {
        // With x as the first argument, zero points up and the angle grows to the right. The left
        // half comes out negative and is moved up by a full turn: nine o'clock goes from -π/2 to
        // 3π/2.
        float a = std::atan2(x - mid.x, y - mid.y);  // clockwise from twelve o'clock
        if (a < 0) a += 2 * kPi;
        // Mirrors the angle, so the filled part grows counterclockwise.
        if (reverse) a = 2 * kPi - a;
        return a <= sweep;
    });
}

// Keeps no particles between frames. Particle k is born at k / rate, and its place, size and
// colour follow from its age and from Hash01, so the same elapsed time gives the same picture.
void Rasterizer::PaintParticles(ParticleSystemQuad* p, const AffineTransform& world) {
    if (p->isInert() || !p->isActive()) return;
    const ValueMap& d = p->getDictionary();
    const int count = std::clamp(p->getTotalParticles(), 0, 10000);  // a list can say anything
    // The lower limit avoids a division by zero in the rate and keeps that rate bounded.
    const float life = std::max(0.01f, Num(d, "particleLifespan", 1));
    const float lifeVar = Num(d, "particleLifespanVariance", 0);
    if (count == 0) return;
    // Chosen so that about `count` particles are alive at once: 100 with a life of 2 seconds means
    // 50 births a second.
    const float rate = float(count) / life;
    const float elapsed = p->getElapsed();
    const float duration = p->getDuration();
    const float angle = Num(d, "angle", 90), angleVar = Num(d, "angleVariance", 0);
    const float speed = Num(d, "speed", 0), speedVar = Num(d, "speedVariance", 0);
    const Vec2 gravity(Num(d, "gravityx", 0), Num(d, "gravityy", 0));
    const Vec2 spread(Num(d, "sourcePositionVariancex", 0), Num(d, "sourcePositionVariancey", 0));
    const float size0 = Num(d, "startParticleSize", 16), sizeVar = Num(d, "startParticleSizeVariance", 0);
    // A missing or negative finish size means that the particle keeps its starting size.
    const float size1raw = Num(d, "finishParticleSize", -1);
    const bool radial = int(Num(d, "emitterType", 0)) == 1;
    const float r0 = Num(d, "maxRadius", 0), r1 = Num(d, "minRadius", 0), spin = Num(d, "rotatePerSecond", 0);
    auto colour = [&](const char* which, float fallback, const char* part) {
        return Num(d, (std::string(which) + "Color" + part).c_str(), fallback);
    };
    const float c0[4] = {colour("start", 1, "Red"), colour("start", 1, "Green"), colour("start", 1, "Blue"),
                         colour("start", 1, "Alpha")};
    // A finish channel that is not given falls back to the start colour's, so the colour then
    // stays as it began.
    const float c1[4] = {colour("finish", c0[0], "Red"), colour("finish", c0[1], "Green"),
                         colour("finish", c0[2], "Blue"), colour("finish", c0[3], "Alpha")};
    const bool additive = int(Num(d, "blendFuncDestination", 0x0303)) == 1;
    const Pixels* pic = Picture(p->getTextureFileName());
    if (!pic) pic = Dot();

    const float maxLife = life + std::fabs(lifeVar);
    // Births stop at the end of the duration while particles already born live on. A negative
    // duration does not end.
    const float lastBirth = duration >= 0 ? std::min(elapsed, duration) : elapsed;
    // Earlier particles must have died by now: at 10 seconds with a longest life of 3 and 50
    // births a second, the loop starts at 350 and ends at 500.
    const long first = std::max(0L, long(std::floor((elapsed - maxLife) * rate)));
    // Bounded whatever the list says: never more than a few times its particle count a frame.
    const long last = std::min(long(std::floor(lastBirth * rate)), first + 4L * count + 16);
    for (long k = first; k <= last; ++k) {
        const float born = float(k) / rate;
        // The hash is stretched to -1..1 to vary both ways. Each property has its own salt;
        // sharing one would tie, say, a long life to a wide angle.
        const float own = std::max(0.01f, life + lifeVar * (Hash01(uint64_t(k), 1) * 2 - 1));
        const float age = elapsed - born;
        if (age < 0 || age >= own) continue;
        const float t = age / own;
        const float dir = (angle + angleVar * (Hash01(uint64_t(k), 2) * 2 - 1)) * kPi / 180;
        Vec2 pos(spread.x * (Hash01(uint64_t(k), 3) * 2 - 1), spread.y * (Hash01(uint64_t(k), 4) * 2 - 1));
        if (radial) {
            // In radial mode the particle turns around its source while its distance goes from r0
            // to r1 over its life; speed and gravity are not used.
            const float r = r0 + (r1 - r0) * t, a = dir + spin * kPi / 180 * age;
            pos += Vec2(std::cos(a) * r, std::sin(a) * r);
        } else {
            const float v = speed + speedVar * (Hash01(uint64_t(k), 5) * 2 - 1);
            // Position under constant acceleration, taken straight from the age: a gravity of 100
            // moves a particle by 0.5 × 100 × 4 = 200 after 2 seconds.
            pos += Vec2(std::cos(dir) * v * age + 0.5f * gravity.x * age * age,
                        std::sin(dir) * v * age + 0.5f * gravity.y * age * age);
        }
        const float s0 = std::max(0.0f, size0 + sizeVar * (Hash01(uint64_t(k), 6) * 2 - 1));
        const float s1 = size1raw < 0 ? s0 : size1raw;
        const float side = (s0 + (s1 - s0) * t) / 2;  // sizes are in pixels of the picture's scale
        if (side <= 0) continue;
        // Blends from start to finish colour by age. The clamp matters because values from the
        // list can lie outside 0..1 and would wrap in the cast to a byte.
        auto ch = [&](int i) { return uint8_t(std::clamp(c0[i] + (c1[i] - c0[i]) * t, 0.0f, 1.0f) * 255); };
        const Color4B c = Times(Color4B(ch(0), ch(1), ch(2), ch(3)),
                                Tint(p->getDisplayedColor(), p->getDisplayedOpacity()));
        Quad q;
        q.localToPixel = AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * world;
        q.local = Rect(pos.x - side / 2, pos.y - side / 2, side, side);
        q.picture = pic;
        const float kx = float(pic->width) / side, ky = float(pic->height) / side;
        q.localToTexel = AffineTransform{kx, 0, 0, -ky, -kx * q.local.getMinX(), ky * q.local.getMaxY()};
        q.tint = c;
        q.additive = additive;
        Fill(q);
    }
}

void Rasterizer::PaintStreak(MotionStreak* m, const AffineTransform& world) {
    const auto& trail = m->getTrail();
    if (trail.size() < 2 || m->getFadeTime() <= 0) return;
    // The trail's points are taken in the parent's space, not the node's. `world` is the parent's
    // transform times the node's own, so multiplying by the inverse removes the latter and old
    // points do not move along with the node.
    const AffineTransform parentToWorld = world * m->getNodeToParentTransform().inverse();
    const Pixels* pic =
        m->getTexture() && !m->getTexture()->isPlaceholder() ? Picture(m->getTexture()->getPath()) : nullptr;
    const float half = m->getStroke() / 2;
    if (half <= 0) return;
    for (size_t i = 1; i < trail.size(); ++i) {
        const Vec2 a = trail[i - 1].position, b = trail[i].position;
        const float len = a.distance(b);
        // Two points in the same place have no direction, and dividing by their distance would
        // fail.
        if (len <= 0) continue;
        const Vec2 dir = (b - a) / len;
        // Taken from the age of the segment's second point: 0.5 seconds of a fade time of 2 leaves
        // 0.75 of the opacity.
        const float fade = std::clamp(1 - trail[i].age / m->getFadeTime(), 0.0f, 1.0f);
        // Segment space: x along the segment, y across it.
        const AffineTransform seg{dir.x, dir.y, -dir.y, dir.x, a.x, a.y};
        Quad q;
        q.localToPixel =
            AffineTransform{scaleX_, 0, 0, -scaleY_, 0, float(frame_.height)} * parentToWorld * seg;
        q.local = Rect(0, -half, len, 2 * half);
        q.tint = Tint(m->getDisplayedColor(), uint8_t(float(m->getDisplayedOpacity()) * fade));
        if (pic) {
            q.picture = pic;
            // The whole picture is stretched over each segment, with its top row on the left side
            // of the trail.
            const float kx = float(pic->width) / len, ky = float(pic->height) / (2 * half);
            q.localToTexel = AffineTransform{kx, 0, 0, -ky, 0, ky * half};
        }
        Fill(q);
    }
}

}  // namespace engine
