/*
 * Puts one number into a text by search and splice: "Lv %d" with 7 becomes "Lv 7".
 */
#include "frame/TextFormat.h"

std::string FormatFirstInt(const char* text, int n) {
    if (!text) return std::string();
    std::string out(text);
    const size_t at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}
