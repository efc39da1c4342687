#pragma once
// Packaged assets and the writable directory, read through Env (so tests can run in memory).
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // An absolute path passes unchanged when the file exists; a relative one is tried against the
    // search paths (the asset root by default). "" when the file is found nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads; empty when missing.
    std::string getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // No trailing separator; callers append "/data.jenc" and the like.
    std::string getWritablePath() const;

    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Back to the asset root alone (after an Env change, between tests).
    void reset();

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
