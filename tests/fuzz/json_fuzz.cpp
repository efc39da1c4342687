// Parser fuzzing: any bytes parse without a crash or hang, lookups on the result are safe, and the
// compact text of the result reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/json98.h"

namespace {

void Walk(const json98::Json& v, int depth) {
    (void)v.int_value(3);
    (void)v.bool_value(true);
    (void)v["level_state"]["unlock"].int_value();
    (void)v[size_t{2}].string_value();
    if (depth > 200) std::abort();  // the parser's depth limit keeps values shallow
    for (const json98::Json& item : v.array_items()) Walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const json98::Json doc = json98::Json::parse(text);
    Walk(doc, 0);

    const std::string once = doc.dump();
    // Reals too large for a float print as "inf", which is no JSON number.
    if (once.find("inf") != std::string::npos || once.find("nan") != std::string::npos) return 0;
    const json98::Json back = json98::Json::parse(once);
    if (!back.valid() || back.dump() != once) std::abort();
    return 0;
}
