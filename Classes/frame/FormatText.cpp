/*
 * Splices the number in by hand: "Get %d (5%)" with 3 gives "Get 3 (5%)".
 */
#include "frame/FormatText.h"

std::string FormatFirstInt(const std::string& text, int n) {
    const size_t at = text.find("%d");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + std::to_string(n) + text.substr(at + 2);
}
