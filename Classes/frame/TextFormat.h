#pragma once
// Texts from the tables used as formats: they are outside input, so they never reach printf.
#include <string>

// `text` with its first "%d" replaced by n; every other byte, "%" included, copied as it is.
// A null text gives "".
std::string FormatFirstInt(const char* text, int n);
