#include "coefficients/CoefficientFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coefficients/UnpackCoefficient.h"
#include "support/CoefficientFileWriter.h"

namespace ionhop {
namespace {

using test::Layout;
using test::layoutText;
using test::writeTestFile;

// The numbers 1, 2, ... count: every element then holds its own file position.
std::vector<long> positions(int count = kCoefficientCount) {
  std::vector<long> n;
  for (int p = 1; p <= count; ++p) n.push_back(p);
  return n;
}

bool sameTables(const CoefficientTables& a, const CoefficientTables& b) {
  return std::memcmp(&a, &b, sizeof(CoefficientTables)) == 0;
}

long sumOfAllElements(const CoefficientTables& t) {
  const auto* w = reinterpret_cast<const std::int16_t*>(&t);
  long sum = 0;
  for (std::size_t i = 0; i < sizeof(CoefficientTables) / sizeof(std::int16_t); ++i) sum += w[i];
  return sum;
}

// The numbers of these files are positions and test words, not a usable
// file: they are read without the check over the accepted inputs.
CoefficientTables loadOk(const std::string& text) {
  const std::string path = writeTestFile("zormuf2.dat", text);
  CoefficientTables t;
  const CoefficientLoadResult r = readCoefficients(path.c_str(), t);
  EXPECT_TRUE(r.ok) << r.message;
  return t;
}

enum class Table { kFoF2Hour, kFoF2Polar, kFoF2Month, kM3000Hour, kM3000Noon, kFotRatio };

int element(const CoefficientTables& t, Table table, int i1, int i2, int i3 = 0, int i4 = 0) {
  switch (table) {
    case Table::kFoF2Hour: return t.foF2HourTable[i1][i2][i3][i4];
    case Table::kFoF2Polar: return t.foF2PolarTable[i1][i2];
    case Table::kFoF2Month: return t.foF2MonthTable[i1][i2][i3];
    case Table::kM3000Hour: return t.m3000HourTable[i1][i2][i3];
    case Table::kM3000Noon: return t.m3000NoonTable[i1][i2];
    case Table::kFotRatio: return t.fotRatioTable[i1][i2][i3];
  }
  return 0;
}

struct PositionCase {
  Table table;
  int i1, i2, i3, i4;  // lookup indices, outer to inner
  int position;        // 1-based place in the file
};

// Each table is read with the reverse nesting of its lookup indices: the
// last lookup index outermost, the first one fastest. Position of an element:
//   foF2HourTable[h][s][j][b]  1 + (h-1) + 24(s-1) + 96(j-1) + 192(b-1)
//   foF2PolarTable[s][j]       769 + (s-1) + 4(j-1)
//   foF2MonthTable[m][b][j]    777 + (m-1) + 12(b-1) + 120(j-1)
//   m3000HourTable[h][j][n]    1017 + (h-1) + 24(j-1) + 48(n-1)
//   m3000NoonTable[b][p]       1113 + (b-1) + 10(p-1)
//   fotRatioTable[t][i][c]     1133 + (t-1) + 4(i-1) + 12(c-1)
TEST(LoadCoefficients, EachTableInFileOrder) {
  const CoefficientTables t = loadOk(layoutText(positions(), Layout::kOnePerLine));
  const PositionCase cases[] = {
      {Table::kFoF2Hour, 1, 1, 1, 1, 1},       {Table::kFoF2Hour, 24, 1, 1, 1, 24},
      {Table::kFoF2Hour, 1, 2, 1, 1, 25},      {Table::kFoF2Hour, 1, 1, 2, 1, 97},
      {Table::kFoF2Hour, 1, 1, 1, 2, 193},     {Table::kFoF2Hour, 5, 3, 2, 3, 533},
      {Table::kFoF2Hour, 24, 4, 2, 4, 768},    {Table::kFoF2Polar, 1, 1, 0, 0, 769},
      {Table::kFoF2Polar, 2, 1, 0, 0, 770},    {Table::kFoF2Polar, 1, 2, 0, 0, 773},
      {Table::kFoF2Polar, 4, 2, 0, 0, 776},    {Table::kFoF2Month, 1, 1, 1, 0, 777},
      {Table::kFoF2Month, 12, 1, 1, 0, 788},   {Table::kFoF2Month, 1, 2, 1, 0, 789},
      {Table::kFoF2Month, 1, 1, 2, 0, 897},    {Table::kFoF2Month, 12, 10, 2, 0, 1016},
      {Table::kM3000Hour, 1, 1, 1, 0, 1017},   {Table::kM3000Hour, 24, 1, 1, 0, 1040},
      {Table::kM3000Hour, 1, 2, 1, 0, 1041},   {Table::kM3000Hour, 1, 1, 2, 0, 1065},
      {Table::kM3000Hour, 24, 2, 2, 0, 1112},  {Table::kM3000Noon, 1, 1, 0, 0, 1113},
      {Table::kM3000Noon, 10, 1, 0, 0, 1122},  {Table::kM3000Noon, 1, 2, 0, 0, 1123},
      {Table::kM3000Noon, 10, 2, 0, 0, 1132},  {Table::kFotRatio, 1, 1, 1, 0, 1133},
      {Table::kFotRatio, 2, 1, 1, 0, 1134},    {Table::kFotRatio, 1, 2, 1, 0, 1137},
      {Table::kFotRatio, 1, 1, 2, 0, 1145},    {Table::kFotRatio, 4, 3, 3, 0, 1168},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(element(t, c.table, c.i1, c.i2, c.i3, c.i4), c.position)
        << "table " << static_cast<int>(c.table) << " [" << c.i1 << "][" << c.i2 << "][" << c.i3
        << "][" << c.i4 << "]";
  }
  // Every position lands in exactly one element and index 0 stays 0:
  // the elements sum to 1 + 2 + ... + 1168 = 1168 x 1169 / 2.
  EXPECT_EQ(sumOfAllElements(t), 682696L);
}

struct WordCase {
  long inFile;
  int north;
  int south;
};

// Packed words are written as signed 16-bit numbers: northern values of 128
// and above make them negative.
TEST(LoadCoefficients, PackedWordsOfBothSigns) {
  const WordCase cases[] = {
      {25600, 100, 0}, {25700, 100, 100}, {-1, 255, 255},   {-256, 255, 0},
      {-32768, 128, 0}, {32767, 127, 255}, {0, 0, 0},
      {-14319, 200, 17},  // 200 x 256 + 17 = 51217, less 65536
  };
  std::vector<long> numbers = positions();
  for (std::size_t i = 0; i < std::size(cases); ++i) numbers[i] = cases[i].inFile;
  const CoefficientTables t = loadOk(layoutText(numbers, Layout::kOneLine));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::int16_t word = t.foF2HourTable[i + 1][1][1][1];  // hours 1.. of the first row
    EXPECT_EQ(word, cases[i].inFile);
    EXPECT_EQ(unpackCoefficient(word, kNorthernHemisphere), cases[i].north) << cases[i].inFile;
    EXPECT_EQ(unpackCoefficient(word, kSouthernHemisphere), cases[i].south) << cases[i].inFile;
  }
}

// Line structure carries no meaning, and whatever follows the 1168th number
// is not read (out-of-range numbers and words included).
TEST(LoadCoefficients, LayoutAndTrailingTextChangeNothing) {
  std::vector<long> varied = positions();
  for (int p = 0; p < 768; ++p) varied[p] = (p % 2 == 0 ? 40 : -40) * p;  // words of both signs
  const CoefficientTables reference = loadOk(layoutText(varied, Layout::kOnePerLine));
  const std::string texts[] = {
      layoutText(varied, Layout::kOneLine),
      layoutText(varied, Layout::kTabsAndBlankLines),
      layoutText(varied, Layout::kCrLfRows),
      "\n\n  " + layoutText(varied, Layout::kOnePerLine) + "99999 -7 nonsense\n",
      layoutText(varied, Layout::kOneLine) + "12",
  };
  for (const auto& text : texts) EXPECT_TRUE(sameTables(loadOk(text), reference));
  EXPECT_EQ(reference.foF2HourTable[2][1][1][1], -40);
}

struct RefusalCase {
  const char* what;
  std::string text;
  std::string message;  // after "<file>: "
};

std::string withAt(std::vector<long> numbers, int position, long value) {
  numbers[position - 1] = value;
  return layoutText(numbers, Layout::kOnePerLine);
}

std::string firstThenText(int count, const std::string& tail) {
  return layoutText(positions(count), Layout::kOneLine) + tail;
}

// A short, damaged or degenerate file is refused with one line that names the
// file and says what is wrong; the tables are left as they were.
TEST(LoadCoefficients, RefusesShortOrBadFiles) {
  const std::vector<long> good = positions();
  const RefusalCase cases[] = {
      {"short", firstThenText(1000, ""),
       "only 1000 of the 1168 numbers could be read (a decimal integer is expected at number "
       "1001)\n"},
      {"empty", "", "only 0 of the 1168 numbers could be read (a decimal integer is expected at "
                    "number 1)\n"},
      {"word", firstThenText(16, "abc 18 19"),
       "only 16 of the 1168 numbers could be read (a decimal integer is expected at number 17, "
       "not 'abc')\n"},
      {"fraction", firstThenText(4, "12.5 6 7"),  // 12 is number 5, ".5" cannot be number 6
       "only 5 of the 1168 numbers could be read (a decimal integer is expected at number 6, "
       "not '.5')\n"},
      {"sign alone", firstThenText(2, "- 4"),
       "only 2 of the 1168 numbers could be read (a decimal integer is expected at number 3, "
       "not '-')\n"},
      {"too large", withAt(good, 3, 40000),
       "number 3 is 40000, outside the range -32768..32767 of a coefficient\n"},
      {"too small", withAt(good, 1168, -32769),
       "number 1168 is -32769, outside the range -32768..32767 of a coefficient\n"},
      {"huge", firstThenText(1, " 123456789012345678901234567890 3"),
       "number 2 is 123456789012345678901234..., outside the range -32768..32767 of a "
       "coefficient\n"},
      {"zero FOT ratio", withAt(good, 1140, 0),
       "number 1140 (fotRatioTable) is 0, but FOT ratios must be above 0\n"},
      {"negative FOT ratio", withAt(good, 1133, -5),
       "number 1133 (fotRatioTable) is -5, but FOT ratios must be above 0\n"},
      {"zero M(3000)F2", withAt(good, 1017, 0),
       "number 1017 (m3000HourTable) is 0, but M(3000)F2 values must be above 0\n"},
      {"negative M(3000)F2", withAt(good, 1112, -1),
       "number 1112 (m3000HourTable) is -1, but M(3000)F2 values must be above 0\n"},
  };
  for (const auto& c : cases) {
    const std::string path = writeTestFile("zormuf2.dat", c.text);
    CoefficientTables t;
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, path + ": " + c.message) << c.what;
    EXPECT_TRUE(sameTables(t, CoefficientTables{})) << c.what;
  }
}

// Noon increments of M(3000)F2 may be zero or negative: nothing divides by them.
TEST(LoadCoefficients, AcceptsZeroAndNegativeNoonIncrements) {
  std::vector<long> numbers = test::numbersInFileOrder(test::plainValues());
  numbers[1113 - 1] = 0;
  numbers[1132 - 1] = -40;
  const std::string path = writeTestFile("zormuf2.dat", layoutText(numbers, Layout::kOnePerLine));
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(t.m3000NoonTable[1][1], 0);
  EXPECT_EQ(t.m3000NoonTable[10][2], -40);
}

// A file that cannot be opened or read keeps the run's own message.
TEST(LoadCoefficients, MissingOrUnreadableFile) {
  const std::string dir = test::testDirectory().string();
  const std::string paths[] = {dir + "/zormuf2.dat", dir};  // absent; a directory
  std::filesystem::remove(paths[0]);
  for (const auto& path : paths) {
    CoefficientTables t;
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "\nUnable to open/read '" + path + "'\n\n");
  }
}

}  // namespace
}  // namespace ionhop
