/*
 * Draws simple pictures with cairo and writes them as PNG files. DefaultStyle works out a look
 * from the words, the hash and the size of a path, ApplySection overrides single fields of that
 * look, and DrawPicture renders the result, body first and text on top. Nothing is random, so the
 * same path and size give the same style on each run. Parsing and drawing report failure by
 * returning false.
 */
#include "Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979;

// Unlike std::hash, this gives the same value on every platform and run, so looks picked from it
// stay put. The unsigned char keeps bytes above 127 independent of whether char is signed, and the
// unsigned product wraps by definition.
uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Hue is in degrees from 0 up, and 360 wraps to 0. The whole part of h / 60 picks one of six
// sectors and the rest blends within it. For example 120, 0.7, 0.75 gives sector 2 with f = 0, so
// p = t = 0.225 and the colour is (0.225, 0.75, 0.225).
Rgba Hsv(double h, double s, double v, double a = 1) {
    h = std::fmod(h, 360.0) / 60.0;
    const int i = int(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

// Scales the colour only and keeps the alpha; k below 1 darkens.
Rgba Shade(const Rgba& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Separators and digits end a word and are dropped, and letters become lower case:
// "ui/9bg_Red2.png" gives ui, bg, red, png. The extension counts as a word too.
std::vector<std::string> Words(const std::string& path) {
    std::vector<std::string> out;
    std::string w;
    for (char c : path) {
        if (c == '/' || c == '_' || c == '.' || c == '-' || (c >= '0' && c <= '9')) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// Compares whole words, so "bored" does not count as "red".
bool Has(const std::vector<std::string>& words, const char* w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// The file name without folder and extension, and without a leading kind word.
std::string ShortName(const std::string& path) {
    std::string s = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = s.find_last_of('.');
    if (dot != std::string::npos) s.resize(dot);
    // Each prefix is tried once, in this order, so several can come off: "btn_icon_play" ends as
    // "play", but "icon_btn_x" keeps its "btn". The size test keeps a name that is nothing but a
    // prefix from becoming empty.
    for (const char* prefix : {"btn_", "bg_", "9bg_", "icon_", "img_"}) {
        const std::string p(prefix);
        if (s.size() > p.size() && s.compare(0, p.size(), p) == 0) s = s.substr(p.size());
    }
    // The piece marks in DefaultStyle depend on this: their prefixes end in a space, not in an
    // underscore.
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// Replaces the current path with the outline and paints nothing, so the caller chooses between
// fill, stroke and clip. A name without a branch of its own, "rect" included, gives the plain
// rectangle.
void ShapePath(cairo_t* cr, const std::string& shape, double x, double y, double w, double h) {
    cairo_new_path(cr);
    const double cx = x + w / 2, cy = y + h / 2;
    if (shape == "circle" || shape == "radial") {
        // A unit circle under a scale gives an ellipse that fills the box. The scale is undone
        // before the caller strokes, or the line would be thicker along one axis.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
    } else if (shape == "round") {
        const double r = std::min(w, h) * 0.22;
        // cairo_arc joins each corner to the one before with a straight line, which draws the
        // sides. A box of 100 by 50 gets corners of radius 11.
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    } else if (shape == "diamond") {
        cairo_move_to(cr, cx, y);
        cairo_line_to(cr, x + w, cy);
        cairo_line_to(cr, cx, y + h);
        cairo_line_to(cr, x, cy);
        cairo_close_path(cr);
    } else if (shape == "hexagon") {
        // The first corner lies at angle 0, so the hexagon points left and right. It spans the
        // full width but only about 87% of the height, the sine of 60 degrees.
        for (int i = 0; i < 6; ++i) {
            const double a = kPi / 3 * i;
            const double px = cx + w / 2 * std::cos(a), py = cy + h / 2 * std::sin(a);
            i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
    } else if (shape == "star") {
        // Ten corners alternate between the full radius and 0.45 of it. The start at -90 degrees
        // puts a point at the top, since y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + kPi / 5 * i, r = i % 2 == 0 ? 1.0 : 0.45;
            const double px = cx + w / 2 * r * std::cos(a), py = cy + h / 2 * r * std::sin(a);
            i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, x, y, w, h);
    }
}

void SetColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Text centred in the box, shrunk to fit, with a dark rim so it reads on any fill.
void Text(cairo_t* cr, const std::string& text, const Rgba& color, double size, double x, double y, double w,
          double h) {
    if (text.empty() || w < 8 || h < 6) return;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // A size of 0 or less means automatic: 42% of the box height.
    double s = size > 0 ? size : h * 0.42;
    cairo_set_font_size(cr, s);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Only the width can shrink the text. At size 20 with a measured width of 200 in a box of 100,
    // the limit is 88 and the size becomes 8.8. The text is measured again because the centring
    // below uses the extents.
    if (ext.width > w * 0.88) {
        s *= w * 0.88 / ext.width;
        cairo_set_font_size(cr, s);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Text that had to shrink below 5 is left out altogether.
    if (s < 5) return;
    // The extents describe the inked box, whose corner lies off the drawing origin by the
    // bearings. Taking them away centres the ink itself.
    const double tx = x + (w - ext.width) / 2 - ext.x_bearing, ty = y + (h - ext.height) / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, tx, ty);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55 * color.a);
    cairo_set_line_width(cr, std::max(1.0, s / 8));
    // The rim is stroked first and keeps the path, so the fill then covers its inner half and
    // leaves the letters at full weight. At size 40 the line is 5 wide, of which 2.5 shows
    // outside.
    cairo_stroke_preserve(cr);
    SetColor(cr, color);
    cairo_fill(cr);
}

// Works from 0,0 to w,h, so the caller must have moved the origin to the corner of the box and set
// the clip.
void Pattern(cairo_t* cr, const Style& st, double w, double h) {
    if (st.pattern.empty() || st.pattern == "none") return;
    SetColor(cr, st.patternColor);
    // Six repeats fit the shorter side, but a step is at least 6 units: 120 by 300 gives a step of
    // 20.
    const double step = std::max(6.0, std::min(w, h) / 6);
    if (st.pattern == "stripes") {
        cairo_set_line_width(cr, step / 3);
        // Each stripe moves right by h on its way down, so the first ones must start at -h to
        // reach the lower left corner.
        for (double d = -h; d < w + h; d += step) {
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d + h, h);
        }
        cairo_stroke(cr);
    } else if (st.pattern == "dots") {
        for (double y = step / 2; y < h; y += step) {
            for (double x = step / 2; x < w; x += step) {
                // Without a new sub-path cairo_arc would draw a line from the previous dot to this
                // one.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, step / 6, 0, 2 * kPi);
            }
        }
        cairo_fill(cr);
    } else if (st.pattern == "checker") {
        for (int j = 0; j * step < h; ++j) {
            for (int i = 0; i * step < w; ++i) {
                if ((i + j) % 2 == 0) cairo_rectangle(cr, i * step, j * step, step, step);
            }
        }
        cairo_fill(cr);
    }
}

// Paints the gradient first, then pattern and gloss clipped to the shape, and the edge last. The
// shape "none" paints nothing here, while DrawPicture still draws the text.
void Body(cairo_t* cr, const Style& st, double x, double y, double w, double h) {
    if (st.shape == "none") return;
    // A stroke lies half on each side of its path. Moving the outline in by half the edge width
    // keeps the whole edge inside the box: a width of 4 moves it in by 2.
    const double inset = st.edgeWidth / 2;
    ShapePath(cr, st.shape, x + inset, y + inset, w - 2 * inset, h - 2 * inset);
    cairo_pattern_t* fill = nullptr;
    // Radial runs from `fill` in the centre to `fill2` at half the longer side; the other shapes
    // run from `fill` at the top to `fill2` at the bottom.
    if (st.shape == "radial") {
        fill = cairo_pattern_create_radial(x + w / 2, y + h / 2, 0, x + w / 2, y + h / 2, std::max(w, h) / 2);
    } else {
        fill = cairo_pattern_create_linear(0, y, 0, y + h);
    }
    cairo_pattern_add_color_stop_rgba(fill, 0, st.fill.r, st.fill.g, st.fill.b, st.fill.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, st.fill2.r, st.fill2.g, st.fill2.b, st.fill2.a);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    // cairo_set_source holds its own reference, so this gives up only the one from the create
    // call.
    cairo_pattern_destroy(fill);

    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_translate(cr, x, y);
    Pattern(cr, st, w, h);
    if (st.gloss) {
        // Drops a path that is still current; otherwise the white fill would cover that as well as
        // the highlight.
        cairo_new_path(cr);
        cairo_save(cr);
        // The highlight is an ellipse around 28% of the height with a half-height of 22%, so it
        // reaches from 6% to 50%.
        cairo_translate(cr, w / 2, h * 0.28);
        cairo_scale(cr, w * 0.46, h * 0.22);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
    }
    // Ends the clip before the edge is stroked, because the clip follows the middle of the edge
    // line and would cut off its outer half.
    cairo_restore(cr);

    if (st.edgeWidth > 0) {
        ShapePath(cr, st.shape, x + inset, y + inset, w - 2 * inset, h - 2 * inset);
        SetColor(cr, st.edge);
        cairo_set_line_width(cr, st.edgeWidth);
        cairo_stroke(cr);
    }
}

// The whole text must be a number within lo and hi, both included: "12px" and "" fail, and a
// failure leaves *out alone.
bool Number(const std::string& v, double lo, double hi, double* out) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end != '\0' || d < lo || d > hi) return false;
    *out = d;
    return true;
}

}  // namespace

bool ParseColor(const std::string& text, Rgba* out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // The alpha starts at 255, so the short form without alpha digits is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    // Steps through pairs of hex digits: seven characters give i = 0, 2, 4 and nine also give 6,
    // the alpha. "#ff000080" becomes 1, 0, 0 and about 0.5.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const std::string hex = text.substr(1 + i, 2);
        char* end = nullptr;
        v[i / 2] = unsigned(std::strtoul(hex.c_str(), &end, 16));
        if (*end != '\0') return false;
    }
    *out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
    return true;
}

// Later steps override earlier ones: colour from the hash or a colour word, then shape by role,
// then the piece rules, then the rules for tiny images. The text is settled last, except for
// pieces with a mark, which return early.
Style DefaultStyle(const std::string& path, int width, int height) {
    static const struct {
        const char* word;
        double hue, sat, val;
    } kColours[] = {{"red", 0, 0.8, 0.9},      {"orange", 28, 0.85, 0.95}, {"yellow", 52, 0.85, 0.95},
                    {"green", 120, 0.7, 0.75}, {"blue", 215, 0.75, 0.9},   {"sky", 195, 0.6, 0.95},
                    {"purple", 280, 0.6, 0.8}, {"pink", 330, 0.5, 0.95},   {"gold", 45, 0.85, 0.95},
                    {"brown", 25, 0.7, 0.5},   {"white", 0, 0, 0.97},      {"gray", 0, 0, 0.55},
                    {"grey", 0, 0, 0.55},      {"black", 0, 0, 0.0}};
    const std::vector<std::string> words = Words(path);
    const uint32_t h = Fnv(path);
    Style st;
    // Hue, saturation and, further down, shape each start from a different bit of the hash, so
    // they vary apart from one another. Saturation falls between 0.50 and 0.74.
    st.fill = Hsv(double(h % 360), 0.5 + (h >> 9) % 25 / 100.0, 0.8);
    // The first match in table order wins, not the first in the path: "blue_red" turns out red.
    for (const auto& c : kColours) {
        if (Has(words, c.word)) {
            st.fill = Hsv(c.hue, c.sat, c.val);
            break;
        }
    }
    // Derived only now, once the fill is final, so that the gradient and the edge follow a colour
    // word too.
    st.fill2 = Shade(st.fill, 0.7);
    st.edge = Shade(st.fill, 0.45);
    st.edgeWidth = std::max(1.0, std::min(width, height) / 24.0);
    st.textColor = {1, 1, 1, 1};
    st.patternColor = {1, 1, 1, 0.12};
    static const char* kShapes[] = {"round", "circle", "diamond", "hexagon"};
    st.shape = kShapes[(h >> 16) % 4];
    // The first matching role wins, so "btn_gold" stays a rounded button and takes only its colour
    // from the gold entry above.
    if (Has(words, "btn") || Has(words, "button")) {
        st.shape = "round";
        st.gloss = true;
    } else if (Has(words, "bg") || Has(words, "popup") || Has(words, "panel") ||
               path.find("9bg") != std::string::npos) {
        // The search for "9bg" in the path also catches names like "9bgmain", whose word is
        // "bgmain" and not "bg".
        st.shape = width > 8 && height > 8 ? "round" : "rect";
        st.pattern = width >= 200 && height >= 200 ? "dots" : "none";
    } else if (Has(words, "gold") || Has(words, "coin")) {
        st.shape = "circle";
        st.fill = Hsv(45, 0.85, 0.98);
        st.fill2 = Hsv(38, 0.9, 0.75);
        st.edge = Hsv(30, 0.9, 0.5);
    } else if (Has(words, "star")) {
        st.shape = "star";
    }
    if (Has(words, "piece")) {
        // Pieces: one shape per colour, so colours read apart at a glance, and the power's mark.
        static const struct {
            const char* colour;
            const char* shape;
        } kPieceShapes[] = {{"red", "circle"}, {"yellow", "star"},    {"green", "hexagon"},
                            {"blue", "round"}, {"purple", "diamond"}, {"orange", "round"}};
        // There is no break, so with two colour words the later row of the table decides the
        // shape. A piece without one keeps the shape it had.
        for (const auto& p : kPieceShapes) {
            if (Has(words, p.colour)) st.shape = p.shape;
        }
        st.gloss = true;
        st.edgeWidth = std::max(2.0, std::min(width, height) / 18.0);
        const std::string leaf = ShortName(path);
        // The space in each prefix keeps "b " from matching a leaf like "bt red". For
        // "piece/h_red.png" the leaf is "h red", so the mark is "=" on a circle.
        static const struct {
            const char* prefix;
            const char* mark;
        } kMarks[] = {{"n ", ""},  {"h ", "="}, {"v ", "||"}, {"b ", "B"}, {"x ", "X"},  {"t ", "T"},
                      {"p ", "P"}, {"m ", "M"}, {"c ", "C"},  {"f ", "F"}, {"bt ", "BT"}};
        for (const auto& m : kMarks) {
            if (leaf.compare(0, std::string(m.prefix).size(), m.prefix) == 0) {
                st.text = m.mark;
                // Returning here keeps the mark from being replaced by the file name below, which
                // matters for the empty mark as well.
                return st;
            }
        }
    }
    if (width <= 8 || height <= 8) {  // a dot of colour that layouts stretch
        st.shape = "rect";
        // Equal gradient ends give one flat colour, so stretching shows no shading.
        st.fill2 = st.fill;
        st.edgeWidth = 0;
        st.gloss = false;
        st.pattern = "none";
    }
    // Backdrops carry the screen's own labels, so they get no words of their own.
    bool backdrop = false;
    for (const char* w : {"bg", "top", "bottom", "banner", "panel", "popup", "back", "frame"})
        backdrop = backdrop || Has(words, w);
    backdrop = backdrop || path.find("9bg") != std::string::npos;
    // Images below 32 by 16 get no name either, as there is little room to read one.
    if (width >= 32 && height >= 16 && !backdrop) st.text = ShortName(path);
    return st;
}

// Changes only the fields the section names, plus colours derived from `fill`, so `st` must
// already hold a complete style. It stops at the first bad key or value, leaving the changes made
// up to then in place.
bool ApplySection(const Section& section, Style* st, std::string* error) {
    for (const auto& [key, value] : section) {
        bool ok = true;
        if (key == "shape") {
            static const char* kKnown[] = {"rect",    "round", "circle", "diamond",
                                           "hexagon", "star",  "radial", "none"};
            ok = false;
            for (const char* k : kKnown) ok = ok || value == k;
            st->shape = value;
        } else if (key == "fill") {
            ok = ParseColor(value, &st->fill);
            // The map is sorted, so "edge" has been applied before "fill" arrives; without the
            // count checks the derived colour would overwrite it. A section with only fill =
            // #ff0000 gets a `fill2` of red 0.7 and an edge of red 0.45.
            if (ok && section.count("fill2") == 0) st->fill2 = Shade(st->fill, 0.7);
            if (ok && section.count("edge") == 0) st->edge = Shade(st->fill, 0.45);
        } else if (key == "fill2") {
            ok = ParseColor(value, &st->fill2);
        } else if (key == "edge") {
            ok = ParseColor(value, &st->edge);
        } else if (key == "edge_width") {
            ok = Number(value, 0, 512, &st->edgeWidth);
        } else if (key == "text") {
            // A lone "-" clears the text. On a sheet this also removes the names from its frames.
            st->text = value == "-" ? "" : value;
        } else if (key == "text_color") {
            ok = ParseColor(value, &st->textColor);
        } else if (key == "text_size") {
            ok = Number(value, 1, 2048, &st->textSize);
        } else if (key == "pattern") {
            ok = value == "none" || value == "stripes" || value == "dots" || value == "checker";
            st->pattern = value;
        } else if (key == "pattern_color") {
            ok = ParseColor(value, &st->patternColor);
        } else if (key == "gloss") {
            ok = value == "yes" || value == "no";
            st->gloss = value == "yes";
        } else if (key == "charmap") {
            st->charmap = value;
        } else if (key == "cell") {
            // Both numbers must be read and be above zero: "16x24" passes, "16" does not.
            ok = std::sscanf(value.c_str(), "%dx%d", &st->cellWidth, &st->cellHeight) == 2 &&
                 st->cellWidth > 0 && st->cellHeight > 0;
        } else {
            *error = "unknown key \"" + key + "\"";
            return false;
        }
        if (!ok) {
            *error = "bad value for " + key + ": \"" + value + "\"";
            return false;
        }
    }
    return true;
}

// Picks one of three modes: a character map if the style has one with a cell size, else a sheet if
// there are frames, else a single picture.
bool DrawPicture(const Style& st, int width, int height, const std::vector<SheetFrame>& frames,
                 const std::string& outFile, std::string* error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    if (!st.charmap.empty() && st.cellWidth > 0) {
        // A character map: one glyph per cell, as the label cuts them.
        const int cols = std::max(1, width / st.cellWidth);
        // Cells fill row by row. An image 64 wide with cells of 16 by 24 has 4 columns, so index 5
        // lands at x 16, y 24. Each byte takes one cell, so the map must hold single-byte
        // characters.
        for (size_t i = 0; i < st.charmap.size(); ++i) {
            const double x = double(int(i) % cols * st.cellWidth), y = double(int(i) / cols * st.cellHeight);
            Text(cr, std::string(1, st.charmap[i]), st.fill, st.cellHeight * 0.8, x, y, st.cellWidth,
                 st.cellHeight);
        }
    } else if (!frames.empty()) {
        for (const SheetFrame& f : frames) {
            // Each frame gets its look from its own name and size; from the sheet's style only the
            // emptiness of its text matters.
            Style fs = DefaultStyle(f.name, f.w, f.h);
            // A sheet whose own text is none has frames without their names (the map's buttons carry
            // the level numbers themselves).
            if (st.text.empty()) fs.text.clear();
            cairo_save(cr);
            cairo_rectangle(cr, f.x, f.y, f.w, f.h);
            // Keeps long text or a wide rim from spilling into neighbouring frames.
            cairo_clip(cr);
            Body(cr, fs, f.x, f.y, f.w, f.h);
            Text(cr, fs.text, fs.textColor, 0, f.x, f.y, f.w, f.h);
            // Lifts the clip again. Clips only ever shrink, so without this the next frame would
            // be cut to its overlap with this one.
            cairo_restore(cr);
        }
    } else {
        Body(cr, st, 0, 0, width, height);
        Text(cr, st.text, st.textColor, st.textSize, 0, 0, width, height);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // cairo returns a surface in an error state rather than null, for instance for an invalid
    // size, and that error comes out here as well as one from writing the file.
    const cairo_status_t status = cairo_surface_write_to_png(surface, outFile.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = outFile + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace art
