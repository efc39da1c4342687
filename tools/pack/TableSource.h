#pragma once
// Readable table sources (tab-separated text, described in assets/data/README.md) and the
// fixed-width record tables they become.
#include <string>
#include <vector>

namespace pack {

// The table names the packer knows ("short_string", "tutorial", ...): the stems of the packaged
// files "data/<name>.data".
std::vector<std::string> KnownTables();
bool IsKnownTable(const std::string& name);

// Builds the unscrambled bytes of table `name` (records, then two zero bytes) from its source
// text. On bad input returns false with "<sourceName>:<line>: <reason>" in *error.
bool BuildTable(const std::string& name, const std::string& source, const std::string& sourceName,
                std::string* table, std::string* error);

}  // namespace pack
