/*
 * Builds the packaged asset folder from the source folder. PackAssets walks the sources, turns
 * tables and levels into their scrambled forms, keeps other files byte for byte, and holds all
 * results in memory until every source has passed its checks. Only then does it empty the
 * destination, if DestinationIsOurs agrees, and write the results with the pack list last. The
 * file, check and scramble helpers also stand alone, and each one that can fail returns false with
 * a message in error.
 */
#include "AssetPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <system_error>
#include <vector>

#include "TableSource.h"
#include "data/ScrambleParams.h"
#include "data/json98.h"
#include "puzzle/LevelColours.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// Levels share kSaveSet with every other kind that is not a table. Unscrambling must name the same
// kind that was used for scrambling.
const scramble::ScrambleParams& ParamsOf(FileKind kind) {
    return kind == FileKind::Table ? scramble::kTableSet : scramble::kSaveSet;
}

// The pointer holds only until the string is resized or reassigned.
uint8_t* BytesOf(std::string* s) { return reinterpret_cast<uint8_t*>(s->data()); }

// Written beside the output: every file of the pack, one a line, so a later pack knows what it may
// remove.
const char* const kPackList = ".tovanis-pack";

// A destination may be emptied only when it holds nothing but an earlier pack's output: it is
// empty, it carries the list an earlier pack left (the build's later steps may add to such a
// folder), or every file in it is one this pack makes.
bool DestinationIsOurs(const fs::path& dst, const std::map<std::string, std::string>& outputs,
                       std::string* error) {
    std::error_code ec;
    // A destination that does not exist yet has nothing to lose.
    if (!fs::exists(dst, ec)) return true;
    if (!fs::is_directory(dst, ec)) {
        *error = dst.string() + ": not a folder";
        return false;
    }
    // Only the list's presence counts here; its contents are not compared with the folder.
    if (fs::is_regular_file(dst / kPackList, ec)) return true;
    for (auto it = fs::recursive_directory_iterator(dst, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dst).generic_string();
        // Folders themselves are fine, since the walk goes on to the files in them. is_directory
        // follows links, so links are ruled out separately and end in the refusal below, even
        // under a name this pack makes.
        if (it->is_directory() && !it->is_symlink()) continue;
        if (rel == kPackList) continue;
        if (it->is_regular_file() && !it->is_symlink() && outputs.count(rel)) continue;
        *error = dst.string() + ": holds " + rel + ", which no pack made; not emptying it";
        return false;
    }
    // An error ends the loop early. Without this test a folder that was only partly looked at
    // would pass as ours.
    if (ec) {
        *error = dst.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool ReadFile(const std::string& path, std::string* bytes, std::string* error) {
    std::error_code ec;
    // Tested before opening, because on some platforms a folder opens like a file and fails only
    // when read.
    if (!fs::is_regular_file(path, ec)) {
        *error = path + (fs::exists(path, ec) ? ": not a file" : ": no such file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open for reading";
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *error = path + ": read failed";
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // reports it.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = path + ": cannot open for writing";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a full disk shows up as a failed write.
    out.close();
    if (!out) {
        *error = path + ": write failed";
        return false;
    }
    return true;
}

bool CheckJsonObject(const std::string& text, const std::string& name, std::string* error) {
    if (text.find('\0') != std::string::npos) {
        *error = name + ": holds a zero byte";
        return false;
    }
    // The parser turns any syntax error into a non-object top level (or clears valid).
    const json98::Json doc = json98::Json::parse(text);
    if (doc.type() != json98::JSON_OBJECT || !doc.valid()) {
        *error = name + ": not a well-formed JSON object";
        if (doc.type() == json98::JSON_STRING) *error += " (" + doc.string_value() + ")";
        return false;
    }
    return true;
}

// Checks the colour weights of all three difficulties and reports the first that leaves too few
// colours for a stage. It needs the plain JSON text, so it must run before ScrambleBytes.
bool CheckLevelSource(const std::string& text, const std::string& name, std::string* error) {
    if (!CheckJsonObject(text, name, error)) return false;
    const json98::Json doc = json98::Json::parse(text);
    const int version = doc["version"].int_value();
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        const int colours = puzzle::LevelColourCount(puzzle::LevelColourWeights(doc, version, difficulty));
        if (puzzle::IsPlayableColourCount(colours)) continue;
        *error = name + ": the \"" + puzzle::LevelProbabilityKey(version, difficulty) +
                 "\" colour weights give " + std::to_string(colours) + " colour" + (colours == 1 ? "" : "s") +
                 ", a stage needs at least " + std::to_string(puzzle::kMinStageColours);
        return false;
    }
    return true;
}

void ScrambleBytes(FileKind kind, std::string* bytes) {
    // Input and output are the same buffer: the bytes change in place and their number stays the
    // same.
    scramble::Scramble(ParamsOf(kind), BytesOf(bytes), BytesOf(bytes), bytes->size());
}

void UnscrambleBytes(FileKind kind, std::string* bytes) {
    scramble::Unscramble(ParamsOf(kind), BytesOf(bytes), BytesOf(bytes), bytes->size());
}

bool PackAssets(const std::string& src, const std::string& dst, std::string* error) {
    std::error_code ec;
    // Resolves links and ".." so that the overlap test below compares real locations. The
    // destination need not exist for this.
    const fs::path srcRoot = fs::weakly_canonical(src, ec);
    if (ec || !fs::is_directory(srcRoot)) {
        *error = src + ": not a folder";
        return false;
    }
    const fs::path dstRoot = fs::weakly_canonical(dst, ec);
    if (ec || dstRoot.empty() || dstRoot == dstRoot.root_path()) {
        *error = dst + ": not a usable destination";
        return false;
    }
    // Emptying the destination must never reach the sources.
    const std::string s = srcRoot.string() + "/", d = dstRoot.string() + "/";
    if (d.compare(0, s.size(), s) == 0 || s.compare(0, d.size(), d) == 0) {
        *error = dst + ": overlaps the source folder " + src;
        return false;
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(srcRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            // Has to be called before the iterator advances, or the walk would enter the hidden
            // folder.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && leaf != "CMakeLists.txt" && leaf != "README.md")
            files.push_back(it->path());
    }
    if (ec) {
        *error = src + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the first error reported the same on each run.
    std::sort(files.begin(), files.end());

    // Everything is built before the destination is touched: a bad source leaves it as it was.
    static const std::regex kLevelName(R"(([1-9][0-9]*)(_([1-3]))?\.json)");
    std::map<std::string, std::string> outputs;  // packaged name -> bytes
    std::map<std::string, std::string> sources;  // packaged name -> source, to catch clashes
    for (const fs::path& file : files) {
        const std::string rel = fs::relative(file, srcRoot).generic_string();
        const std::string dir = fs::path(rel).parent_path().generic_string();
        const std::string leaf = fs::path(rel).filename().string();
        std::string bytes;
        if (!ReadFile(file.string(), &bytes, error)) return false;

        std::string out = rel;
        // Only files directly in "data" are built as tables; data/old/x.tsv would be copied as it
        // is. The same goes for "level" below.
        if (dir == "data" && fs::path(leaf).extension() == ".tsv") {
            const std::string table = fs::path(leaf).stem().string();
            std::string built;
            if (!BuildTable(table, bytes, rel, &built, error)) return false;
            // BuildTable needs the readable text, so scrambling comes after it.
            ScrambleBytes(FileKind::Table, &built);
            bytes.swap(built);
            out = "data/" + table + ".data";
        } else if (dir == "level" && fs::path(leaf).extension() == ".json") {
            std::smatch m;
            if (!std::regex_match(leaf, m, kLevelName)) {
                *error = rel + ": a level source is named <level>.json or <level>_<stage 1-3>.json";
                return false;
            }
            if (!CheckLevelSource(bytes, rel, error)) return false;
            ScrambleBytes(FileKind::Level, &bytes);
            out = "level/" + fs::path(leaf).stem().string() + ".lv";
        }

        // Different sources can end up under one name: data/items.data is copied and
        // data/items.tsv is built to data/items.data. Without this the later one would silently
        // replace the earlier.
        auto [it, fresh] = sources.emplace(out, rel);
        if (!fresh) {
            *error = rel + ": packs to " + out + ", as " + it->second + " does";
            return false;
        }
        outputs[out] = std::move(bytes);
    }

    // The last point at which a failure leaves the destination as it was.
    if (!DestinationIsOurs(dstRoot, outputs, error)) return false;
    fs::remove_all(dstRoot, ec);
    fs::create_directories(dstRoot, ec);
    if (ec) {
        *error = dst + ": " + ec.message();
        return false;
    }
    std::string list;
    for (const auto& [name, bytes] : outputs) {
        if (!WriteFile((dstRoot / name).string(), bytes, error)) return false;
        list += name + "\n";
    }
    // Written last, so a pack that stopped part way leaves no list. The next pack then empties the
    // folder only if every file in it is among its own outputs.
    return WriteFile((dstRoot / kPackList).string(), list, error);
}

}  // namespace pack
