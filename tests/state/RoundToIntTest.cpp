#include "state/RoundToInt.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

struct RoundCase {
  double x;
  int expected;
};

// Halves go away from zero; everything else to the nearest integer.
TEST(RoundToInt, HalvesAwayFromZero) {
  const RoundCase cases[] = {
      {2.5, 3}, {-2.5, -3}, {0.49, 0}, {-0.4, 0}, {0.0, 0},
      {0.5, 1}, {-0.5, -1}, {1.4999999, 1}, {-1037.2, -1037}, {37.5, 38},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
}

}  // namespace
}  // namespace ionhop
