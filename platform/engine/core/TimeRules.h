#pragma once
// The engine's one rule for reaching a span of time: elapsed + 1 µs >= span, so six frames of
// 1/60 s reach 0.1 s although their floating-point sum falls a hair short.

namespace engine {

constexpr double kTimeTolerance = 1e-6;

inline bool reached(double elapsed, double span) { return elapsed + kTimeTolerance >= span; }

}  // namespace engine
