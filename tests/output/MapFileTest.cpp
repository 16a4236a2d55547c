#include "output/MapFile.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

// Three user frequencies (freqCount 4): a record of 24 x 3 characters, hour
// outer and slot 2..4 inner, slot 1 (the MUF) left out. Every cell is -41 dB
// (a blank) except a few marked ones; slot 1 is +38 dB throughout and must
// not show.
TEST(WriteMapRecord, HourOuterFrequencyInnerWithoutMufSlot) {
  PassState s;
  s.circuit.freqCount = 4;
  for (int h = 1; h <= kHours; ++h) {
    s.hours.fieldStrengthDb[1][h] = 38;
    for (int k = 2; k <= 4; ++k) s.hours.fieldStrengthDb[k][h] = -41;
  }
  s.hours.fieldStrengthDb[2][1] = 38;   // offset 0
  s.hours.fieldStrengthDb[4][1] = -40;  // offset 2
  s.hours.fieldStrengthDb[3][2] = 37;   // offset (2 - 1) x 3 + 1 = 4
  s.hours.fieldStrengthDb[2][24] = 1;   // offset 23 x 3 = 69
  s.hours.fieldStrengthDb[4][24] = 2;   // offset 71

  std::string expected(72, ' ');
  expected[0] = '+';
  expected[2] = '0';
  expected[4] = '9';
  expected[69] = '3';
  expected[71] = '4';

  const std::string header = "ionhop 1 1 3\n";
  std::string out = header;
  writeMapRecord(s, out);
  EXPECT_EQ(out, header + expected);
}

// Without user frequencies the record is empty.
TEST(WriteMapRecord, NoUserFrequencyWritesNothing) {
  PassState s;
  s.circuit.freqCount = 1;
  for (int h = 1; h <= kHours; ++h) s.hours.fieldStrengthDb[1][h] = 20;
  std::string out = "ionhop 2 2 0\n";
  writeMapRecord(s, out);
  EXPECT_EQ(out, "ionhop 2 2 0\n");
}

// Eleven user frequencies: 24 x 11 characters, and the character of hour h and
// slot k stands at (h - 1) x 11 + (k - 2).
TEST(WriteMapRecord, FullFrequencySetLayout) {
  PassState s;
  s.circuit.freqCount = kMaxFreqSlots;
  for (int h = 1; h <= kHours; ++h) {
    for (int k = 2; k <= kMaxFreqSlots; ++k) {
      s.hours.fieldStrengthDb[k][h] = (h == k) ? 38 : -41;
    }
  }
  std::string out;
  writeMapRecord(s, out);
  ASSERT_EQ(out.size(), 24u * 11u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int h = static_cast<int>(i / 11) + 1;
    const int k = static_cast<int>(i % 11) + 2;
    EXPECT_EQ(out[i], h == k ? '+' : ' ') << "offset " << i;
  }
}

}  // namespace
}  // namespace ionhop
