#pragma once
// Sample pictures drawn with cairo: a shape in a colour, with a short text, at the manifest's
// pixel size. Everything comes from the picture's name unless its source section says otherwise.
#include <string>
#include <vector>

#include "ArtSource.h"

namespace art {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColor(const std::string& text, Rgba* out);

// The look of one picture, from its name and then its source section.
struct Style {
    std::string shape;  // rect, round, circle, diamond, hexagon, star, radial, none
    Rgba fill, fill2;   // top and bottom of the fill (centre and edge for radial)
    Rgba edge;
    double edgeWidth = 0;  // pixels
    std::string text;
    Rgba textColor;
    double textSize = 0;  // pixels; 0 fits the text to the picture
    std::string pattern;  // none, stripes, dots, checker
    Rgba patternColor;
    bool gloss = false;
    std::string charmap;  // characters drawn in cells, left to right, top to bottom
    int cellWidth = 0, cellHeight = 0;
};

// The style a name gets by itself: a colour from a colour word in it or from its hash, a shape
// from words such as "btn", "bg" or "gold", and its short name as the text.
Style DefaultStyle(const std::string& path, int width, int height);
// Applies a source section's keys; false with `error` for an unknown key or a bad value.
bool ApplySection(const Section& section, Style* style, std::string* error);

// Draws the picture and writes it as a PNG. With sheet frames, each frame's rectangle gets its own
// small picture with the frame's name. False with `error` when it cannot be written.
bool DrawPicture(const Style& style, int width, int height, const std::vector<SheetFrame>& frames,
                 const std::string& outFile, std::string* error);

}  // namespace art
