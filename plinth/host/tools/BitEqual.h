#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "plinth/host/math/Point.h"

namespace plinth::tools {

// Equality of floating-point values by their bits, as records compare their stored
// values: a record always equals its copy and a value read back, NaN included.
inline bool BitEqual(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
inline bool BitEqual(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
inline bool BitEqual(const math::Point& a, const math::Point& b) {
  return BitEqual(a.X, b.X) && BitEqual(a.Y, b.Y) && BitEqual(a.Z, b.Z);
}
inline bool BitEqual(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) { return BitEqual(x, y); });
}

}  // namespace plinth::tools
