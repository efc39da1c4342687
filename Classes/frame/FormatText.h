#pragma once
// Texts from the data tables that take a number. A table text is never used as a printf format.
#include <string>

// `text` with its first "%d" replaced by n; every other byte, "%" included, copied as it is.
std::string FormatFirstInt(const std::string& text, int n);
