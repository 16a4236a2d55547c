#pragma once

#include <cstdint>

namespace ionhop {

inline constexpr int kNorthernHemisphere = 1;
inline constexpr int kSouthernHemisphere = 2;

// A packed word holds the northern value in its high byte and the southern
// value in its low byte, both 0..255.
int unpackCoefficient(std::int16_t word, int hemisphere);

}  // namespace ionhop
