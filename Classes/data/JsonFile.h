#pragma once
// Reads a whole JSON file (a packaged asset or an absolute path) into a document.
#include <string>

#include "data/json98.h"

// False, leaving `doc` as it is, when the file is missing or empty; otherwise `doc` is the parse
// of its text (whatever the text held) and the result is true. `scrambled` selects the save set.
bool ReadJsonFile(bool scrambled, const std::string& path, json98::Json& doc);
