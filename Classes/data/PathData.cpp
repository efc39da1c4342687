/*
 * Gives the path records their starting values, which the loaders then overwrite only where a file
 * supplies a value. The int and float arrays have no initialisers of their own, so a slot not
 * filled here would hold an indeterminate value.
 */
#include "data/PathData.h"

#include <algorithm>

namespace {

constexpr size_t kRoomForPoints = 10;

}  // namespace

stBezierCoinData::stBezierCoinData() {
    std::fill(std::begin(opacity), std::end(opacity), 255);
    std::fill(std::begin(scale), std::end(scale), 100);
    std::fill(std::begin(delay), std::end(delay), 0);
    std::fill(std::begin(time), std::end(time), 1000);
    // Offsets are relative to the start, so a coin without a path of its own ends where it began.
    for (auto& coin : bezier) std::fill(std::begin(coin), std::end(coin), 0.0f);
}

stSplineBubble::stSplineBubble() {
    std::fill(std::begin(scale), std::end(scale), 100);
    std::fill(std::begin(delay), std::end(delay), 0);
    std::fill(std::begin(time), std::end(time), 8000);
    std::fill(std::begin(count), std::end(count), 0);
    for (auto& path : points) path.reserve(kRoomForPoints);
}

stSpline::stSpline() {
    std::fill(std::begin(scale), std::end(scale), 100);
    std::fill(std::begin(delay), std::end(delay), 0);
    std::fill(std::begin(time), std::end(time), 2000);
    std::fill(std::begin(count), std::end(count), 0);
    for (auto& path : points) path.reserve(kRoomForPoints);
}
