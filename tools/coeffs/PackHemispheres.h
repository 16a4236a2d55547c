#pragma once

#include <cstdint>

namespace ionhop::coeffs {

// The packed word of a northern and a southern byte (0..255 each): read as
// unsigned it is 256 north + south; stored as a signed 16-bit integer, so a
// northern byte of 128 or more gives a negative word.
std::int16_t packHemispheres(int northByte, int southByte);

}  // namespace ionhop::coeffs
