/*
 * Parses the art tool's text inputs; callers pass the text itself, so no file is opened here. The
 * manifest and sheet parsers pass over what they do not recognise, while the section parser stops
 * at the first malformed line and names it. Sections are added to the caller's map, which is not
 * cleared first, and those read before an error stay in it.
 */
#include "ArtSource.h"

#include <regex>
#include <sstream>

namespace art {

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // A string of blanks has no first character to keep, and substr must not be given npos.
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    // The size test comes first, since the subtraction would wrap for a string shorter than the
    // tail. Case counts, so "a.PNG" does not end with ".png".
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::vector<ManifestEntry> ParseManifest(const std::string& text) {
    std::vector<ManifestEntry> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        ManifestEntry e;
        if (!(words >> e.path)) continue;
        int w = 0, h = 0;
        // A size counts only as a whole: "a.png 64" and "a.png 5000 10" both keep 0 by 0, and the
        // entry is still listed.
        if (words >> w >> h && w > 0 && h > 0 && w <= 4096 && h <= 4096) {
            e.width = w;
            e.height = h;
        }
        out.push_back(e);
    }
    return out;
}

bool ParseSections(const std::string& text, const std::string& file, std::map<std::string, Section>* out,
                   std::string* error) {
    std::istringstream in(text);
    std::string line;
    Section* current = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;  // a '#' further on is a colour, as in "fill = #ff0000"
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                *error = file + ":" + std::to_string(number) + ": a section is [name]";
                return false;
            }
            // A repeated name reopens the same section, and its later keys replace earlier ones.
            // The pointer stays valid as the map grows, because std::map does not move its
            // elements.
            current = &(*out)[Trim(line.substr(1, line.size() - 2))];
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || !current) {
            *error = file + ":" + std::to_string(number) +
                     (current ? ": expected key = value" : ": a key before any [section]");
            return false;
        }
        (*current)[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    return true;
}

AssetType TypeOf(const std::string& path) {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        if (EndsWith(path, ext)) return AssetType::IMAGE;
    }
    for (const char* ext : {".ogg", ".wav", ".mp3"}) {
        if (EndsWith(path, ext)) return AssetType::SOUND;
    }
    return AssetType::OTHER;
}

std::vector<SheetFrame> ParseSheetFrames(const std::string& plist) {
    // Matches only when "frame" is the first key of the dict and the rectangle is in whole numbers
    // without spaces: {{2,4},{30,40}} gives x 2, y 4, w 30, h 40.
    static const std::regex kFrame(
        R"(<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}</string>)");
    std::vector<SheetFrame> out;
    for (auto it = std::sregex_iterator(plist.begin(), plist.end(), kFrame); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        out.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
    return out;
}

}  // namespace art
