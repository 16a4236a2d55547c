#pragma once

#include <cstdint>

namespace ionhop {

// Solar declination of each month (1 = January), tenths of a degree.
inline constexpr std::int16_t monthDeclinationTable[13] = {
    0, -212, -127, -22, 97, 188, 233, 216, 141, 31, -84, -184, -233};

}  // namespace ionhop
