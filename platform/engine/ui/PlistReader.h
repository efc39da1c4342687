#pragma once
// Reads XML property lists: dict, key, string, integer, real, true, false and array. Date and data
// elements come back as strings; numbers parse the same in every locale. The root is the first dict
// or array (inside a <plist> element or at the top). A key without a value, or a value in a dict
// without a key, is skipped. Nesting deeper than 256 containers is refused, so a hostile file
// cannot exhaust the stack.
//
// Pure function; any thread.
#include <cstddef>
#include <string>

#include "engine/ui/Value.h"

namespace engine {

// False with `error` set when the text is not well-formed XML, nests too deep or holds no dict or
// array; `root` is then left NONE.
bool parsePlist(const char* data, size_t size, Value* root, std::string* error);

}  // namespace engine
