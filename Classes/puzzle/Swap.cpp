#include "puzzle/Swap.h"

Swap::Swap(Board* a, Board* b, bool merge) : first(a), second(b), combination(merge) {}
Swap::~Swap() = default;
