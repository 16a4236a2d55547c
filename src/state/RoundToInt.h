#pragma once

#include <cstdint>

namespace ionhop {

// Nearest integer with halves away from zero: 2.5 -> 3, -2.5 -> -3.
inline std::int16_t roundToInt(double x) {
  if (x < 0.0) return static_cast<std::int16_t>(static_cast<long>(x - 0.5));
  return static_cast<std::int16_t>(static_cast<long>(x + 0.5));
}

}  // namespace ionhop
