#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "CoefficientAssembly.h"
#include "ScratchPath.h"
#include "coefficients/CoefficientFile.h"
#include "coefficients/UnpackCoefficient.h"

// The three fits become the six tables, and the tables the file text, which
// the model's own loader must read back into the same tables.
namespace ionhop::coeffs {
namespace {

constexpr int kNorth = 0, kSouth = 1;

// Bytes 1..254 that differ from entry to entry, hemisphere and level, so that
// a byte in the wrong place shows.
int distinctByte(int unknown, int hemisphere, int level, int salt) {
  return (unknown * (7 + 4 * hemisphere) + level * 31 + salt) % 254 + 1;
}

struct Fits {
  FoF2Fit foF2;
  M3000Fit m3000;
  FotRatioFit fotRatio;
};

std::unique_ptr<Fits> distinctFits() {
  auto f = std::make_unique<Fits>();
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      FoF2LevelFit& l = f->foF2.level[h][level];
      for (int i = 0; i < kBaseUnknowns; ++i) l.base[i] = distinctByte(i, h, level, 0);
      for (int i = 0; i < kMonthUnknowns; ++i) l.monthFactor[i] = distinctByte(i, h, level, 101);
    }
  for (int i = 0; i < kM3000Unknowns; ++i)
    f->m3000.entries[i] = i < kM3000HourUnknowns ? 200 + i : i - 130;
  for (int i = 0; i < kFotUnknowns; ++i) f->fotRatio.entries[i] = 100 + i;
  return f;
}

TEST(CoefficientAssembly, NorthernByteHighSouthernByteLow) {
  // Cells of known place: the northern fit's byte in the high byte, the
  // southern in the low one, a northern byte of 128 or more giving a negative
  // word (256 x 200 + 17 - 65536 = -14319).
  auto fits = distinctFits();
  fits->foF2.level[kNorth][1].base[hourTableUnknown(5, 2, 3)] = 200;
  fits->foF2.level[kSouth][1].base[hourTableUnknown(5, 2, 3)] = 17;
  fits->foF2.level[kNorth][0].base[polarTableUnknown(4)] = 128;
  fits->foF2.level[kSouth][0].base[polarTableUnknown(4)] = 254;
  fits->foF2.level[kNorth][0].monthFactor[monthTableUnknown(12, 10)] = 1;
  fits->foF2.level[kSouth][0].monthFactor[monthTableUnknown(12, 10)] = 2;
  const CoefficientTables t = assembleTables(fits->foF2, fits->m3000, fits->fotRatio);
  EXPECT_EQ(t.foF2HourTable[5][2][2][3], -14319);
  EXPECT_EQ(t.foF2PolarTable[4][1], 128 * 256 + 254 - 65536);
  EXPECT_EQ(t.foF2MonthTable[12][10][1], 258);
  // Every packed element unpacks to the bytes of its own hemisphere and level.
  for (int j = 1; j <= kSolarLevels; ++j) {
    const FoF2LevelFit& north = fits->foF2.level[kNorth][j - 1];
    const FoF2LevelFit& south = fits->foF2.level[kSouth][j - 1];
    for (int H = 1; H <= kLocalHours; ++H)
      for (int S = 1; S <= kSeasons; ++S)
        for (int b = 1; b <= kHourTableBands; ++b) {
          const std::int16_t w = t.foF2HourTable[H][S][j][b];
          ASSERT_EQ(unpackCoefficient(w, kNorthernHemisphere),
                    north.base[hourTableUnknown(H, S, b)]);
          ASSERT_EQ(unpackCoefficient(w, kSouthernHemisphere),
                    south.base[hourTableUnknown(H, S, b)]);
        }
    for (int m = 1; m <= kMonths; ++m)
      for (int b = 1; b <= kMonthTableBands; ++b) {
        const std::int16_t w = t.foF2MonthTable[m][b][j];
        ASSERT_EQ(unpackCoefficient(w, kNorthernHemisphere),
                  north.monthFactor[monthTableUnknown(m, b)]);
        ASSERT_EQ(unpackCoefficient(w, kSouthernHemisphere),
                  south.monthFactor[monthTableUnknown(m, b)]);
      }
  }
  // The plain tables hold the entries as they are.
  EXPECT_EQ(t.m3000HourTable[24][2][1], fits->m3000.entries[m3000HourUnknown(24, 2, 1)]);
  EXPECT_EQ(t.m3000NoonTable[10][2], fits->m3000.entries[m3000NoonUnknown(10, 2)]);
  EXPECT_EQ(t.fotRatioTable[3][2][1], fits->fotRatio.entries[fotRatioUnknown(3, 2, 1)]);
}

TEST(CoefficientAssembly, FileTextLoadsBackIntoTheSameTables) {
  auto fits = distinctFits();
  const CoefficientTables t = assembleTables(fits->foF2, fits->m3000, fits->fotRatio);
  const std::string text = coefficientFileText(t);

  // 1168 numbers. Positions (from 1) of the file layout: each table starts
  // after the sizes of those before it (768, 8, 240, 96, 20, 36), and its
  // first index runs fastest.
  std::istringstream in(text);
  std::vector<int> numbers;
  for (int v; in >> v;) numbers.push_back(v);
  ASSERT_EQ(numbers.size(), 1168u);
  const struct {
    int position;
    std::int16_t element;
    const char* name;
  } cases[] = {
      {1, t.foF2HourTable[1][1][1][1], "foF2HourTable[1][1][1][1]"},
      {24, t.foF2HourTable[24][1][1][1], "foF2HourTable[24][1][1][1]"},
      {25, t.foF2HourTable[1][2][1][1], "foF2HourTable[1][2][1][1]"},
      {769, t.foF2PolarTable[1][1], "foF2PolarTable[1][1]"},
      {777, t.foF2MonthTable[1][1][1], "foF2MonthTable[1][1][1]"},
      {778, t.foF2MonthTable[2][1][1], "foF2MonthTable[2][1][1]"},
      {1017, t.m3000HourTable[1][1][1], "m3000HourTable[1][1][1]"},
      {1113, t.m3000NoonTable[1][1], "m3000NoonTable[1][1]"},
      {1133, t.fotRatioTable[1][1][1], "fotRatioTable[1][1][1]"},
      {1134, t.fotRatioTable[2][1][1], "fotRatioTable[2][1][1]"},
      {1168, t.fotRatioTable[4][3][3], "fotRatioTable[4][3][3]"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbers[c.position - 1], c.element) << c.name;

  // The model's loader reads every element back to where it came from (its
  // reader alone: these tables are arbitrary, not a file the model can use).
  const std::string path = scratchPath("ionhop_coeffs_assembly.dat");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  auto loaded = std::make_unique<CoefficientTables>();
  const CoefficientLoadResult r = readCoefficients(path.c_str(), *loaded);
  std::filesystem::remove(path);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(std::memcmp(loaded.get(), &t, sizeof t), 0);
}

}  // namespace
}  // namespace ionhop::coeffs
