#include "output/MapFile.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

// Three user frequencies: two records (short, long) of 24 x 3 characters,
// hour outer and frequency inner. Every cell is -41 dB (a blank) except a few
// marked ones; the cells beyond the third frequency are +38 dB and must not show.
TEST(MapRecords, HourOuterFrequencyInnerShortThenLong) {
  Circuit c;
  c.freqCount = 4;
  CoveragePoint point;
  for (auto& path : point.fieldStrengthDb)
    for (auto& hour : path) {
      hour.fill(38);
      for (std::size_t k = 0; k < 3; ++k) hour[k] = -41;
    }
  point.fieldStrengthDb[0][0][0] = 38;   // offset 0
  point.fieldStrengthDb[0][0][2] = -40;  // offset 2
  point.fieldStrengthDb[0][1][1] = 37;   // offset (2 - 1) x 3 + 1 = 4
  point.fieldStrengthDb[0][23][0] = 1;   // offset 23 x 3 = 69
  point.fieldStrengthDb[1][0][0] = 2;    // long path: offset 72
  point.fieldStrengthDb[1][23][2] = 32;  // offset 72 + 71

  std::string expected(144, ' ');
  expected[0] = '+';
  expected[2] = '0';
  expected[4] = '9';
  expected[69] = '3';
  expected[72] = '4';
  expected[143] = '9';

  const std::string header = "ionhop 1 1 3\n";
  std::string out = header;
  appendMapRecords(c, point, out);
  EXPECT_EQ(out, header + expected);
}

// Without user frequencies the records are empty.
TEST(MapRecords, NoUserFrequencyWritesNothing) {
  Circuit c;
  c.freqCount = 1;
  CoveragePoint point;
  for (auto& path : point.fieldStrengthDb)
    for (auto& hour : path) hour.fill(20);
  std::string out = "ionhop 2 2 0\n";
  appendMapRecords(c, point, out);
  EXPECT_EQ(out, "ionhop 2 2 0\n");
}

// Eleven user frequencies: 24 x 11 characters a record, and the character of
// hour h and frequency k stands at (h - 1) x 11 + k.
TEST(MapRecords, FullFrequencySetLayout) {
  Circuit c;
  c.freqCount = kMaxFreqSlots;
  CoveragePoint point;
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t h = 0; h < 24; ++h)
      for (std::size_t k = 0; k < 11; ++k)
        point.fieldStrengthDb[p][h][k] = (h == k + p) ? 38 : -41;
  std::string out;
  appendMapRecords(c, point, out);
  ASSERT_EQ(out.size(), 2u * 24u * 11u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t p = i / (24 * 11);
    const std::size_t h = (i % (24 * 11)) / 11;
    const std::size_t k = i % 11;
    EXPECT_EQ(out[i], h == k + p ? '+' : ' ') << "offset " << i;
  }
}

TEST(MapFileHeader, RowsColumnsAndUserFrequencies) {
  struct Case {
    std::int16_t rows, cols, freqCount;
    const char* header;
  } cases[] = {{2, 4, 4, "ionhop 2 4 3\n"}, {180, 360, 1, "ionhop 180 360 0\n"},
               {32767, 32767, 12, "ionhop 32767 32767 11\n"}};
  for (const Case& k : cases) {
    Circuit c;
    c.gridLatCount = k.rows;
    c.gridLongCount = k.cols;
    c.freqCount = k.freqCount;
    EXPECT_EQ(mapFileHeader(c), k.header);
  }
}

}  // namespace
}  // namespace ionhop
