#include "output/SUnit.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

struct SUnitCase {
  int fieldDb;
  char expected;
};

// Both edges of every step of the scale (one S-unit per 6 dB) and the ends of
// the 16-bit range.
TEST(SUnitChar, StepEdges) {
  const SUnitCase cases[] = {
      {-32768, ' '}, {-1037, ' '}, {-41, ' '}, {-40, '0'}, {-17, '0'}, {-16, '1'},
      {-11, '1'},    {-10, '2'},   {-5, '2'},  {-4, '3'},  {1, '3'},   {2, '4'},
      {7, '4'},      {8, '5'},     {13, '5'},  {14, '6'},  {19, '6'},  {20, '7'},
      {25, '7'},     {26, '8'},    {31, '8'},  {32, '9'},  {37, '9'},  {38, '+'},
      {200, '+'},    {32767, '+'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sUnitChar(static_cast<std::int16_t>(c.fieldDb)), c.expected) << c.fieldDb << " dB";
  }
}

}  // namespace
}  // namespace ionhop
