#include <gtest/gtest.h>

#include "PackHemispheres.h"
#include "coefficients/UnpackCoefficient.h"

namespace ionhop::coeffs {
namespace {

TEST(PackHemispheres, WordsOfNorthAndSouthBytes) {
  // Word = 256 north + south read as unsigned, stored signed: the unpacking
  // examples of the coefficient file's definition, read backwards.
  struct Case {
    int north, south;
    int word;
  };
  const Case cases[] =
      {
          {100, 0, 25600},    {100, 100, 25700}, {255, 255, -1}, {255, 0, -256},
          {128, 0, -32768},   {127, 255, 32767}, {0, 0, 0},      {0, 255, 255},
          {200, 17, -14319},   // 256 x 200 + 17 = 51217, less 65536
          {128, 255, -32513},  // the smallest northern byte that makes the word negative
      };
  for (const Case& c : cases) {
    EXPECT_EQ(packHemispheres(c.north, c.south), c.word) << c.north << " " << c.south;
  }
}

TEST(PackHemispheres, ModelUnpacksEveryPairBack) {
  // Every pair of bytes survives the model's own unpacking, negative words included.
  for (int north = 0; north <= 255; ++north)
    for (int south = 0; south <= 255; ++south) {
      const std::int16_t word = packHemispheres(north, south);
      ASSERT_EQ(unpackCoefficient(word, kNorthernHemisphere), north) << word;
      ASSERT_EQ(unpackCoefficient(word, kSouthernHemisphere), south) << word;
      ASSERT_EQ(word < 0, north >= 128) << north << " " << south;
    }
}

}  // namespace
}  // namespace ionhop::coeffs
