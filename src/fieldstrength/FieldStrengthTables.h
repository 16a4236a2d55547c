#pragma once

#include <cstdint>

namespace ionhop {

// Excess of the field above the MUF on short paths: dB at f/MUF 1, 1.55, 2.4 and
// 5, linear between them (index 0 is never read). The loss beyond the MUF
// turns into a gain far above it, scaled down to nothing at 4000 km.
inline constexpr double aboveMufRatioTable[5] = {0.0, 1.0, 1.55, 2.4, 5.0};
inline constexpr std::int16_t aboveMufDbTable[5] = {0, 0, -24, -11, 90};

// Abscissae 10 x f/MUF of the decile tables (index 0 is never read).
inline constexpr std::int16_t decileRatioAxis[27] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
    14, 15, 16, 17, 18, 19, 20, 25, 30, 35, 40, 45, 50};

// Excess in dB of the field exceeded for 10 % of the time over the median.
inline constexpr std::int16_t upperDecileDb[27] = {
    0,  10, 8, 7, 5, 5, 5, 5, 5, 6, 7, 10, 13, 13,
    13, 12, 11, 10, 9, 9, 9, 8, 8, 8, 7, 7, 6};

// Shortfall in dB of the field exceeded for 90 % of the time below the median.
inline constexpr std::int16_t lowerDecileDb[27] = {
    0,  10, 9, 8, 7, 6, 6, 7, 8, 10, 12, 14, 13, 11,
    10, 9, 8, 8, 8, 8, 8, 7, 7, 6, 5, 4, 3};

}  // namespace ionhop
