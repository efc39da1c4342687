#pragma once
// A fresh directory on the real file system for one test, removed with everything in it when the
// TempDir goes. Each one is unique, so tests may run in parallel.
#include <string>

namespace ptest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute, without a trailing separator.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace ptest
