#pragma once
// Packaged assets and the writable directory, read through Env (so tests can run in memory).
//
// A file counts as present when Env has it or when the asset root's optional "manifest.txt" lists
// it: one line per asset, `path [widthPx heightPx]`, paths relative to the asset root, '#' starts a
// comment. Listed files need not exist (headless fixtures carry no images or sounds); reading one
// that does not exist gives empty bytes. The manifest is read once per asset root.
//
// Thread rules: lookups and reads may come from any thread; the search paths are changed on the
// main thread while no other thread looks files up.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/os/Status.h"
#include "engine/ui/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // An absolute path passes unchanged when the file exists; a relative one is tried against the
    // search paths (the asset root by default). "" when the file is found nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    // The name joined to the folder of relativeTo (an absolute name unchanged); not checked for
    // presence, so the result goes through fullPathForFilename or a read.
    std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const;
    bool isFileExist(const std::string& name) const;

    // Size caps of what the engine reads, far above any real file: a file over its cap is damaged.
    static constexpr uint64_t kMaxFileBytes = uint64_t{64} << 20;  // any read without a cap of its own
    static constexpr uint64_t kMaxListBytes = uint64_t{16} << 20;  // plists, XML
    static constexpr uint64_t kMaxManifestBytes = uint64_t{4} << 20;

    // Reads a whole file of at most maxBytes, telling the outcomes apart: NotFound when it is found
    // nowhere, Damaged when it is no regular file or over the cap, IOError when it is there but
    // could not be read (Env::readFileBounded). An absolute path is read as it is; a relative one
    // from the search paths. A file the manifest lists but that is not on disk reads as OK and empty.
    Status readFile(const std::string& name, std::string* bytes, uint64_t maxBytes) const;
    // Whole-file reads capped at kMaxFileBytes; empty when missing or unreadable.
    std::string getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // Property lists (engine/ui/PlistReader.h; defined with it). Empty when the file is missing, is
    // not a plist or has the other kind of root; each failure is noted in the asset log.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;

    // No trailing separator; callers append "/data.jenc" and the like.
    std::string getWritablePath() const;

    // The manifest's size for an image, by asset name or full path; false when it gives none.
    bool getManifestSize(const std::string& name, int* widthPx, int* heightPx) const;

    // A relative search path lies under the asset root. Adding a path already present does nothing.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Back to the asset root alone (after an Env change, between tests).
    void reset();

private:
    struct Manifest {
        std::string root;  // asset root it was read from
        bool loaded = false;
        std::map<std::string, std::pair<int, int>> sizes;  // {0, 0} when listed without a size
    };

    FileUtils() = default;
    bool IsPresent(const std::string& fullPath) const;
    // The manifest of the current asset root, read if needed; call with manifestMutex_ held.
    const Manifest& CurrentManifest() const;
    std::string ManifestKey(const std::string& name) const;

    std::vector<std::string> searchPaths_;
    mutable std::mutex manifestMutex_;
    mutable Manifest manifest_;
};

}  // namespace engine
