// tovanis-art: makes the sample pictures and sounds of the packaged asset folder. Every image the
// manifest lists gets a picture at its pinned size and every sound a generated tune; the readable
// sources in assets/art refine the ones that matter (see assets/art/README.md). A file already in
// the packaged folder (a picture packaged as it is) is left alone.
//
//   tovanis-art SOURCE_ROOT PACKAGED_ROOT
//
// Exit status 0, or 1 with "file:line: reason" on stderr for a bad source or a write that failed.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "ArtSource.h"
#include "Picture.h"
#include "Tone.h"

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool LoadSections(const fs::path& file, std::map<std::string, art::Section>* out, std::string* error) {
    std::string text;
    if (!ReadFile(file, &text)) return true;  // optional
    return art::ParseSections(text, file.filename().string(), out, error);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tovanis-art: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tovanis-art SOURCE_ROOT PACKAGED_ROOT\n");
        return 1;
    }
    const fs::path src = argv[1], dst = argv[2];
    std::string manifestText;
    if (!ReadFile(src / "manifest.txt", &manifestText))
        return Fail((src / "manifest.txt").string() + ": missing");

    std::map<std::string, art::Section> pictures, sounds;
    std::string error;
    if (!LoadSections(src / "art" / "pictures.txt", &pictures, &error)) return Fail(error);
    if (!LoadSections(src / "art" / "sounds.txt", &sounds, &error)) return Fail(error);

    int madePictures = 0, madeSounds = 0;
    std::set<std::string> listed;
    for (const art::ManifestEntry& e : art::ParseManifest(manifestText)) {
        // Two lines for one picture give the engine and the drawing two different sizes.
        if (!listed.insert(e.path).second) return Fail("manifest.txt lists " + e.path + " twice");
        const art::AssetType type = art::TypeOf(e.path);
        if (type == art::AssetType::OTHER) continue;
        const fs::path out = dst / e.path;
        if (fs::exists(out) || fs::exists(src / e.path)) continue;  // packaged as it is
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (type == art::AssetType::IMAGE) {
            // A listed image without a size is read at the placeholder size, so it is drawn at it.
            const int w = e.width > 0 ? e.width : 70, h = e.height > 0 ? e.height : 70;
            art::Style style = art::DefaultStyle(e.path, w, h);
            auto section = pictures.find(e.path);
            if (section != pictures.end() && !art::ApplySection(section->second, &style, &error))
                return Fail("pictures.txt [" + e.path + "]: " + error);
            // A sheet's picture shows each of its frames, so animations show their steps.
            std::vector<art::SheetFrame> frames;
            std::string plist;
            if (ReadFile(src / fs::path(e.path).replace_extension(".plist"), &plist))
                frames = art::ParseSheetFrames(plist);
            if (!art::DrawPicture(style, w, h, frames, out.string(), &error)) return Fail(error);
            ++madePictures;
        } else {
            art::Tune tune = art::DefaultTune(e.path);
            auto section = sounds.find(e.path);
            if (section != sounds.end() && !art::ApplySection(section->second, &tune, &error))
                return Fail("sounds.txt [" + e.path + "]: " + error);
            if (!art::WriteTune(tune, out.string(), &error)) return Fail(error);
            ++madeSounds;
        }
    }
    // A source for a name the manifest does not list is a typo or a stale entry.
    for (const auto* sections : {&pictures, &sounds}) {
        for (const auto& kv : *sections) {
            if (!listed.count(kv.first))
                return Fail(std::string(sections == &pictures ? "pictures.txt" : "sounds.txt") + " [" +
                            kv.first + "]: not in the manifest");
        }
    }
    std::printf("tovanis-art: %d pictures, %d sounds\n", madePictures, madeSounds);
    // The font caches cairo and fontconfig keep for the process, released so leak checks stay quiet.
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}
