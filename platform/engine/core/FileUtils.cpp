/*
 * Turns asset names into full paths and reads the files behind them. A relative name is tried
 * against the search paths in order, and each candidate counts as present if Env has it or the
 * asset root's manifest lists it. The manifest is parsed on first need and cached together with
 * the root it came from, so a changed root leads to a fresh read. A mutex guards that cache, while
 * the search paths have no lock.
 */
#include "engine/core/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/os/Env.h"
#include "engine/ui/AssetLog.h"

namespace engine {
namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Accepts one to six digits, which atoi cannot overflow on, and a value above zero: 640 passes,
// while 0, -5 and 1234567 do not.
bool ParseSize(const std::string& word, int* out) {
    if (word.empty() || word.size() > 6) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    *out = std::atoi(word.c_str());
    return *out > 0;
}

}  // namespace

// The static is initialised once even if threads race here, and reset runs inside that step, so no
// caller sees empty search paths.
FileUtils* FileUtils::getInstance() {
    static FileUtils* s_pInstance = [] {
        auto* f = new FileUtils();
        f->reset();
        return f;
    }();
    return s_pInstance;
}

std::string FileUtils::ManifestKey(const std::string& name) const {
    std::string root = env()->assetRoot();
    if (IsAbsolute(name)) {
        // The character after the root must be a slash: with root /data/app, /data/app/a.png gives
        // a.png, but /data/apple/a.png lies outside and gives no key.
        if (name.size() > root.size() + 1 && name.compare(0, root.size(), root) == 0 &&
            name[root.size()] == '/')
            return name.substr(root.size() + 1);
        return "";
    }
    std::string key = name;
    while (key.compare(0, 2, "./") == 0) key.erase(0, 2);
    return key;
}

// The reference points at the shared cache, so it may be used only while the lock is held.
const FileUtils::Manifest& FileUtils::CurrentManifest() const {
    std::string root = env()->assetRoot();
    if (manifest_.loaded && manifest_.root == root) return manifest_;
    manifest_ = Manifest();
    manifest_.root = root;
    // Set before the read, so a missing or unreadable manifest is not tried again until the root
    // changes or reset is called.
    manifest_.loaded = true;
    std::string text;
    const Status s = env()->readFileBounded(Join(root, "manifest.txt"), &text, kMaxManifestBytes);
    // A root without a manifest is fine (test roots, a plain folder); one that cannot be read is not.
    if (!s.ok() && !s.isNotFound()) AssetLog::record(AssetKind::MANIFEST, "manifest.txt", s.message());
    if (!s.ok()) return manifest_;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string path, w, h;
        if (!(words >> path)) continue;
        words >> w >> h;
        std::pair<int, int> size{0, 0};
        // One bad or missing number voids both, yet the path stays listed. "a.png 64" is therefore
        // present with size {0, 0}.
        if (!ParseSize(w, &size.first) || !ParseSize(h, &size.second)) size = {0, 0};
        while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
        manifest_.sizes[path] = size;
    }
    return manifest_;
}

bool FileUtils::IsPresent(const std::string& fullPath) const {
    // Env is asked first, without the lock; the manifest matters only for files not on disk.
    if (env()->fileExists(fullPath)) return true;
    std::string key = ManifestKey(fullPath);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> lock(manifestMutex_);
    const Manifest& m = CurrentManifest();
    return m.sizes.count(key) != 0;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (IsAbsolute(name)) return IsPresent(name) ? name : "";
    std::string relative = name;
    while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    // The first match wins, so earlier search paths hide files of the same name in later ones.
    for (const std::string& dir : searchPaths_) {
        std::string candidate = Join(dir, relative);
        if (IsPresent(candidate)) return candidate;
    }
    return "";
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& name,
                                                const std::string& relativeTo) const {
    if (IsAbsolute(name)) return name;
    size_t slash = relativeTo.rfind('/');
    if (slash == std::string::npos) return name;
    // Keeps the slash: bg.png relative to ui/menu.plist gives ui/bg.png.
    return relativeTo.substr(0, slash + 1) + name;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

Status FileUtils::readFile(const std::string& name, std::string* bytes, uint64_t maxBytes) const {
    bytes->clear();
    if (name.empty()) return Status::NotFound(name);
    // An absolute path goes straight to the Env, so a file that is there but cannot be read is
    // never mistaken for a missing one.
    if (IsAbsolute(name)) return env()->readFileBounded(name, bytes, maxBytes);
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return Status::NotFound(name);
    Status s = env()->readFileBounded(path, bytes, maxBytes);
    if (s.isNotFound()) return Status::OK();  // listed in the manifest only
    return s;
}

// Drops the status, so a missing file and an empty one look alike; readFile tells them apart.
std::string FileUtils::getDataFromFile(const std::string& name) const {
    std::string bytes;
    readFile(name, &bytes, kMaxFileBytes);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const { return getDataFromFile(name); }

std::string FileUtils::getWritablePath() const { return env()->writableDir(); }

bool FileUtils::getManifestSize(const std::string& name, int* widthPx, int* heightPx) const {
    std::string key = ManifestKey(name);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> lock(manifestMutex_);
    const Manifest& m = CurrentManifest();
    auto it = m.sizes.find(key);
    // Testing the width is enough, as the parser stores either two positive numbers or {0, 0}. The
    // outputs stay untouched on false.
    if (it == m.sizes.end() || it->second.first <= 0) return false;
    *widthPx = it->second.first;
    *heightPx = it->second.second;
    return true;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string full = IsAbsolute(path) ? path : Join(env()->assetRoot(), path);
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    // Trailing slashes are gone by now, so "ui" and "ui/" count as the same path.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), full) == searchPaths_.end())
        searchPaths_.push_back(full);
}

// The asset root is not kept unless paths names it; with an empty list, no relative name is found.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::reset() {
    searchPaths_.assign(1, env()->assetRoot());
    std::lock_guard<std::mutex> lock(manifestMutex_);
    // Forces a new read even if the root's path is unchanged but its manifest is not.
    manifest_ = Manifest();
}

}  // namespace engine
