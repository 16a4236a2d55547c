#include "coefficients/UnpackCoefficient.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

struct UnpackCase {
  std::int16_t word;
  int north;
  int south;
};

// The word read as unsigned u: north = u / 256, south = u % 256; a negative
// word w stands for u = w + 65536.
TEST(UnpackCoefficient, HighByteNorthLowByteSouth) {
  const UnpackCase cases[] = {
      {25600, 100, 0},     // 100 x 256
      {25700, 100, 100},   // 100 x 256 + 100
      {-1, 255, 255},      // 65535
      {-256, 255, 0},      // 65280
      {-32768, 128, 0},    // 32768
      {32767, 127, 255},   // 127 x 256 + 255
      {0, 0, 0},
      {-13107, 204, 205},  // 52429 = 204 x 256 + 205
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unpackCoefficient(c.word, kNorthernHemisphere), c.north) << c.word;
    EXPECT_EQ(unpackCoefficient(c.word, kSouthernHemisphere), c.south) << c.word;
  }
}

}  // namespace
}  // namespace ionhop
