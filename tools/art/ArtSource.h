#pragma once
// What the art tool reads: the asset manifest's images and sounds, and the optional readable
// sources that refine them (assets/art/pictures.txt and sounds.txt; see assets/art/README.md).
#include <map>
#include <string>
#include <vector>

namespace art {

struct ManifestEntry {
    std::string path;
    int width = 0, height = 0;  // pixels; 0 when the line gives no size
};

// Every line of the manifest text; '#' starts a comment.
std::vector<ManifestEntry> ParseManifest(const std::string& text);

// Sections of a source file: "[name]" opens a section, "key = value" lines fill it, a line
// starting with '#' is a comment. False with `error` ("file:line: reason") on a malformed line.
using Section = std::map<std::string, std::string>;
bool ParseSections(const std::string& text, const std::string& file, std::map<std::string, Section>* out,
                   std::string* error);

enum class AssetType { IMAGE, SOUND, OTHER };
AssetType TypeOf(const std::string& path);

// Frame rectangles of a sheet in the engine's format ("frames" → name → "frame" {{x,y},{w,h}}).
struct SheetFrame {
    std::string name;
    int x, y, w, h;
};
std::vector<SheetFrame> ParseSheetFrames(const std::string& plist);

}  // namespace art
