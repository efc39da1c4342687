#pragma once
// Size caps of the files the game reads, far above any real file: a file over its cap, or one that
// is no regular file, counts as damaged and is not read.
#include <cstdint>

namespace filecaps {

constexpr uint64_t kSaveFile = uint64_t{4} << 20;    // a full progress document is about 45 KB
constexpr uint64_t kLevelFile = uint64_t{1} << 20;   // a level file is a few KB
constexpr uint64_t kTableFile = uint64_t{32} << 20;  // the long text table is a few MB at most
constexpr uint64_t kPathFile = uint64_t{1} << 20;    // a path file is about 1 KB

}  // namespace filecaps
