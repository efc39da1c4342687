#pragma once
// Packing of files and whole asset trees: scrambling with the right parameter set, table building.
#include <string>

namespace pack {

enum class FileKind { Save, Level, Table };

// Reads and writes whole files; false with a message naming the path on failure (also when the
// path to read is a folder or anything else but a regular file).
bool ReadFile(const std::string& path, std::string* bytes, std::string* error);
bool WriteFile(const std::string& path, const std::string& bytes, std::string* error);

// A save or level text must be one well-formed JSON object (no zero byte: the game's loader stops
// at the first one).
bool CheckJsonObject(const std::string& text, const std::string& name, std::string* error);
// A level text is a JSON object whose colour weights give, at every difficulty, no colour at all
// or at least three (the game refuses a stage of one or two colours).
bool CheckLevelSource(const std::string& text, const std::string& name, std::string* error);

// Scrambles or unscrambles `bytes` in place with the set of `kind` (save and level files share one).
void ScrambleBytes(FileKind kind, std::string* bytes);
void UnscrambleBytes(FileKind kind, std::string* bytes);

// Packs the readable asset tree `src` into `dst`. Everything is built first; then `dst` is emptied
// and filled, and ".tovanis-pack" lists what was packed. A `dst` that holds anything but an earlier
// pack's output (no such list, and a file this pack does not make) is refused and left alone.
//   data/<table>.tsv          -> data/<table>.data, built and scrambled with the table set
//   level/<n>.json, <n>_<s>.json -> level/<n>.lv, <n>_<s>.lv, checked and scrambled with the save set
//   any other file            -> copied unchanged
// CMakeLists.txt, README.md and hidden files are not packaged.
bool PackAssets(const std::string& src, const std::string& dst, std::string* error);

}  // namespace pack
