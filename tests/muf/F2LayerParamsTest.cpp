#include "muf/F2LayerParams.h"

#include <gtest/gtest.h>

#include "support/CoefficientFileWriter.h"

namespace ionhop {
namespace {

using test::CoefficientValues;
using test::loadTables;
using test::packWord;
using test::plainValues;

constexpr double kTol = 1e-12;

struct GeomagCase {
  double latDeg, longDeg;
  double expectedDeg;
};

// g = asin(0.1994 cos(lat) cos(long + 1.204) + 0.9799 sin(lat)), in degrees.
TEST(F2LayerModel, GeomagneticLatitude) {
  const GeomagCase cases[] = {
      {90.0, 0.0, 78.49290237056093},     // asin(0.9799): the geographic pole
      {-90.0, 0.0, -78.49290237056093},
      {90.0, 123.0, 78.49290237056093},   // longitude drops out at the pole
      {0.0, 0.0, 4.100730757904356},      // asin(0.1994 cos 1.204)
      {45.0, 0.0, 48.02693101147679},
      {-45.0, 0.0, -39.965678178568076},
      {78.5, -69.0, 89.65797347564231},   // near the dipole pole
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(geomagneticLatitudeDeg(c.latDeg, c.longDeg), c.expectedDeg, 1e-9)
        << c.latDeg << " " << c.longDeg;
  }
}

struct HourCase {
  int utcHour;
  double longDeg;
  int expected;
};

// t = utc + long / 15, brought once into 0..24, rounded; 0 becomes 24.
TEST(F2LayerModel, LocalHourWrapsToOneToTwentyFour) {
  const HourCase cases[] = {
      {24, 0.0, 24},    // t = 24 -> 0 -> 24
      {23, 7.5, 24},    // t = 23.5 rounds to 24
      {1, -9.0, 24},    // t = 0.4 rounds to 0 -> 24
      {12, 7.5, 13},    // t = 12.5 rounds up
      {12, 0.0, 12},
      {20, 150.0, 6},   // t = 30 -> 6
      {1, -165.0, 14},  // t = -10 -> 14
      {24, 180.0, 12},  // t = 36 -> 12
      {1, -180.0, 13},  // t = -11 -> 13
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localHour(c.utcHour, c.longDeg), c.expected) << c.utcHour << " " << c.longDeg;
  }
}

struct FoF2Case {
  int month;
  double sunspotNumber;
  double geomagLatDeg;
  double expectedKhz;  // foF2 x 1000
};

// At local hour 12: the tables of these tests do not vary with the hour.
void expectFoF2(const CoefficientTables& t, const FoF2Case& c) {
  EXPECT_NEAR(foF2MhzAt(t, c.month, c.sunspotNumber, c.geomagLatDeg, 12),
              c.expectedKhz * 0.001, kTol)
      << "month " << c.month << " R " << c.sunspotNumber << " g " << c.geomagLatDeg;
}

// Base value 10 x band (northern), 10 x band + 3 (southern), polar table 50 /
// 53; monthly factor = ten-degree band number. foF2 (kHz) = va x vc with
//   va = a2 + w20 (a1 - a2),  vc = C[b10] + w10 (C[b10+1] - C[b10]).
TEST(F2LayerModel, FoF2GeomagneticBands) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int, int, int, int band) { return packWord(10 * band, 10 * band + 3); };
  v.foF2Polar = [](int, int) { return packWord(50, 53); };
  v.foF2Month = [](int, int band, int) { return packWord(band, band); };
  const CoefficientTables t = loadTables(v);
  const FoF2Case cases[] = {
      {3, 0.0, 0.0, 10.0},       // band 1 alone; vc = 1
      {3, 0.0, 10.0, 30.0},      // va = 20 + 0.5 (10 - 20) = 15; vc = 2
      {3, 0.0, 30.0, 100.0},     // bands 2 and 3 half and half: 25; vc = 4
      {3, 0.0, 35.0, 123.75},    // va = 30 + 0.25 (20 - 30) = 27.5; vc = 4.5
      {3, 0.0, 59.0, 272.55},    // va = 40 + 0.05 (30 - 40) = 39.5; vc = 6 + 0.9 = 6.9
      {3, 0.0, 60.0, 280.0},     // band 4 alone: 40; vc = 7
      {3, 0.0, 65.0, 312.5},     // 5/6 band 4 + 1/6 polar = 41.667; vc = 7.5
      {3, 0.0, 90.0, 500.0},     // polar alone: 50; vc = 10 (band 10 and no further)
      {3, 0.0, -30.0, 112.0},    // southern bytes: (23 + 33) / 2 = 28; vc = 4
      {3, 0.0, -65.0, 335.0},    // 53 + 5/6 (43 - 53) = 44.667; vc = 7.5
  };
  for (const auto& c : cases) expectFoF2(t, c);
}

// Base value 10 x season (northern), 10 x season + 5 (southern), monthly
// factor 1: foF2 (kHz) = U(S) + ws (U(S') - U(S)) with ws = (m1 mod 3) / 3;
// in the southern geomagnetic hemisphere m1 = month + 6.
TEST(F2LayerModel, FoF2SeasonsAndHemisphere) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int, int season, int, int) { return packWord(10 * season, 10 * season + 5); };
  v.foF2Month = [](int, int, int) { return packWord(1, 1); };
  const CoefficientTables t = loadTables(v);
  const FoF2Case cases[] = {
      {12, 0.0, 30.0, 40.0},          // m1 = 12: season 4 alone
      {1, 0.0, 30.0, 30.0},           // 2/3 season 4 + 1/3 season 1
      {2, 0.0, 30.0, 20.0},           // 1/3 season 4 + 2/3 season 1
      {3, 0.0, 30.0, 10.0},           // season 1 alone
      {11, 0.0, 30.0, 30.0 + 20.0 / 3.0},  // 1/3 season 3 + 2/3 season 4
      {7, 0.0, 0.0, 20.0 + 10.0 / 3.0},    // g = 0: northern, m1 = 7
      {6, 0.0, -30.0, 45.0},          // southern, m1 = 12: season 4
      {12, 0.0, -30.0, 25.0},         // southern, m1 = 6: season 2
      {7, 0.0, -1e-9, 35.0},          // southern, m1 = 1: 45 + (15 - 45) / 3
  };
  for (const auto& c : cases) expectFoF2(t, c);
}

// Base value 1, monthly factor = month (northern), 100 + month (southern):
// the month of the monthly factor is m1, the one of the geomagnetic hemisphere.
TEST(F2LayerModel, FoF2MonthlyFactorMonth) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int, int, int, int) { return packWord(1, 1); };
  v.foF2Month = [](int month, int, int) { return packWord(month, 100 + month); };
  const CoefficientTables t = loadTables(v);
  const FoF2Case cases[] = {
      {6, 0.0, 30.0, 6.0},
      {6, 0.0, -30.0, 112.0},  // m1 = 12
      {12, 0.0, 0.0, 12.0},
      {1, 0.0, -30.0, 107.0},  // m1 = 7
  };
  for (const auto& c : cases) expectFoF2(t, c);
}

// Level 1: base 10, factor 3, p1 = 30; level 2: base 20, factor 4, p2 = 80.
// foF2 (kHz) = p1 + (p2 - p1) R / 100; the products are formed per level.
TEST(F2LayerModel, FoF2SunspotLevels) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int, int, int level, int) { return packWord(10 * level, 10 * level); };
  v.foF2Polar = [](int, int level) { return packWord(10 * level, 10 * level); };
  v.foF2Month = [](int, int, int level) { return packWord(2 + level, 2 + level); };
  const CoefficientTables t = loadTables(v);
  const FoF2Case cases[] = {
      {6, 0.0, 30.0, 30.0},     // level 1 alone
      {6, 100.0, 30.0, 80.0},   // level 2 alone
      {6, 150.0, 30.0, 105.0},  // 30 + 50 x 1.5
      {6, 50.0, 30.0, 55.0},    // not 15 x 3.5 = 52.5
      {6, -20.0, 30.0, 20.0},   // the line extended below level 1
      {6, 50.0, 90.0, 55.0},    // the polar table by level as well
  };
  for (const auto& c : cases) expectFoF2(t, c);
}

struct M3000Case {
  int month;
  double sunspotNumber;
  double latDeg;
  int localHour;
  double expected;
};

// D[H][j][n] = 200 + H + 40 (n - 1) + 20 (j - 1), E[bl][1] = bl, E[bl][2] = bl + 20.
//   x1 = d1 + min(P, 40) / 40 (d2 - d1),  y = E1 + |m2 - 6| / 6 (E2 - E1) + x1,
//   M(3000)F2 = (y + |H - 12| / 12 (x1 - y)) / 100, bl = trunc((P + 5) / 10 + 1).
TEST(F2LayerModel, M3000F2) {
  CoefficientValues v = plainValues();
  v.m3000Hour = [](int hour, int level, int latPoint) {
    return 200L + hour + 40 * (latPoint - 1) + 20 * (level - 1);
  };
  v.m3000Noon = [](int band, int seasonPoint) { return band + 20L * (seasonPoint - 1); };
  const CoefficientTables t = loadTables(v);
  const M3000Case cases[] = {
      {6, 0.0, 0.0, 12, 2.33},     // x1 = 212; lat 0 counts as southern: m2 = 12, y = 1 + 20 + 212
      {12, 0.0, 0.0, 12, 2.13},    // m2 = 6: y = 1 + 212
      {6, 0.0, 20.0, 12, 2.35},    // x1 = 212 + 20 = 232; bl = 3; y = 3 + 232
      {6, 0.0, -20.0, 12, 2.55},   // m2 = 12: y = 3 + 20 + 232
      {9, 0.0, 20.0, 6, 2.325},    // x1 = 226, y = 3 + 10 + 226 = 239; (239 - 6.5) / 100
      {6, 0.0, 20.0, 24, 2.44},    // midnight: x1 = 224 + 20
      {6, 150.0, 60.0, 12, 2.89},  // d2 = 252 + 1.5 x 20 = 282 = x1; bl = 7
      {6, 0.0, 15.0, 12, 2.30},    // x1 = 212 + 15; latitude 15 rounds to band 3
      {6, 0.0, 14.9, 12, 2.289},   // x1 = 226.9; band 2
      {6, 0.0, 90.0, 12, 2.62},    // x1 = 252; band 10
      {12, 0.0, -45.0, 18, 2.61},  // m2 = 6; x1 = 258, y = 6 + 258; (264 - 3) / 100
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(m3000F2At(t, c.month, c.sunspotNumber, c.latDeg, c.localHour), c.expected, kTol)
        << "month " << c.month << " lat " << c.latDeg << " H " << c.localHour;
  }
}

struct RatioCase {
  int month;
  double latDeg;
  int localHour;
  double expected;
};

// F[block][class i][season class c] = 100 i + 10 block + c, so r2 - r1 = r3 - r2 = 1.
//   L > 40: r1 + (r2 - r1) (L - 40) / 35;  otherwise r3 + (r3 - r2) L / 40.
TEST(F2LayerModel, FotRatio) {
  CoefficientValues v = plainValues();
  v.fotRatio = [](int block, int latClass, int seasonClass) {
    return 100L * latClass + 10L * block + seasonClass;
  };
  const CoefficientTables t = loadTables(v);
  const RatioCase cases[] = {
      {6, 80.0, 6, 2.11},          // L = 75: r2 (block 1, class 1)
      {6, 57.5, 6, 1.61},          // 1.11 + 17.5 / 35
      {6, 40.5, 6, 1.11 + 1.0 / 70.0},  // just above 40: about r1
      {6, 40.0, 6, 4.11},          // 2 r3 - r2 = 6.22 - 2.11
      {6, 10.0, 6, 3.485},         // L = 15: 3.11 + 0.375
      {6, 80.0, 5, 2.16},          // block 4 + 5/6 towards block 1: 241 - 25
      {6, 80.0, 24, 2.41},         // block 4 alone
      {6, 80.0, 10, 2.11 + 0.1 * 4.0 / 6.0},  // block 1 + 4/6 towards block 2
      {6, 80.0, 23, 2.31 + 0.1 * 5.0 / 6.0},  // block 3 + 5/6 towards block 4
      {3, 80.0, 6, 2.12},          // months 3, 4, 9, 10: class 2
      {10, 80.0, 6, 2.12},
      {8, 80.0, 6, 2.11},          // months 5..8: class 1
      {12, 80.0, 6, 2.13},         // months 11..2: class 3
      {12, -80.0, 6, 2.11},        // southern: m2 = 6
      {6, 0.0, 6, 3.505},          // the equator counts as southern: m2 = 12, 3.13 + 0.375
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(fotRatioAt(t, c.month, c.latDeg, c.localHour), c.expected, kTol)
        << "month " << c.month << " lat " << c.latDeg << " H " << c.localHour;
  }
}

struct PlaceCase {
  double latDeg, longDeg;
  int utcHour;
  double foF2Mhz;
  double gyroFreqMhz;
};

// Base value = local hour (northern), local hour + 100 (southern); monthly
// factor 1, M(3000)F2 3.00, FOT ratio 1.25. So foF2 (MHz) shows the local
// hour and the hemisphere that reached the tables, and
//   long-hop MUF = foF2 x 3.00 x 1.1,  reduced = foF2 / 1.25 x 0.96,
//   gyro = |lat| / 100 + 0.8.
TEST(F2LayerModel, AtAPlace) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int hour, int, int, int) { return packWord(hour, hour + 100); };
  v.foF2Month = [](int, int, int) { return packWord(1, 1); };
  v.fotRatio = [](int, int, int) { return 125L; };
  const CoefficientTables t = loadTables(v);
  const PlaceCase cases[] = {
      {45.0, 0.0, 24, 0.024, 1.25},   // H = 24
      {45.0, 7.5, 23, 0.024, 1.25},   // t = 23.5
      {45.0, -9.0, 1, 0.024, 1.25},   // t = 0.4
      {45.0, 7.5, 12, 0.013, 1.25},   // t = 12.5
      {45.0, 150.0, 20, 0.006, 1.25},
      {-45.0, 0.0, 5, 0.105, 1.25},   // g = -40.0: southern
      {0.0, 0.0, 12, 0.012, 0.8},     // g = +4.1: northern
      {30.0, 0.0, 12, 0.012, 1.1},
      {-30.0, 100.0, 12, 0.119, 1.1},  // g = -41: southern; t = 18.67
  };
  for (const auto& c : cases) {
    const F2LayerParams p = computeF2LayerParamsAt(t, 6, 80.0, c.latDeg, c.longDeg, c.utcHour);
    EXPECT_NEAR(p.foF2Mhz, c.foF2Mhz, kTol) << c.latDeg << " " << c.longDeg << " " << c.utcHour;
    EXPECT_NEAR(p.m3000F2Value, 3.0, kTol);
    // The hop MUF: foF2 + gyro / 2 at vertical incidence, the long-hop MUF at fD = 1,
    // a quarter of the way between at fD = 0.25.
    const double verticalMhz = c.foF2Mhz + 0.5 * c.gyroFreqMhz;
    EXPECT_NEAR(hopMufMhz(p.foF2Mhz, p.m3000F2Value, p.gyroFreqMhz, 0.0), verticalMhz, kTol);
    EXPECT_NEAR(hopMufMhz(p.foF2Mhz, p.m3000F2Value, p.gyroFreqMhz, 1.0), c.foF2Mhz * 3.3, kTol);
    EXPECT_NEAR(hopMufMhz(p.foF2Mhz, p.m3000F2Value, p.gyroFreqMhz, 0.25),
                0.75 * verticalMhz + 0.25 * c.foF2Mhz * 3.3, kTol);
    EXPECT_NEAR(p.foF2ReducedMhz, c.foF2Mhz * 0.768, kTol);
    EXPECT_DOUBLE_EQ(p.gyroFreqMhz, c.gyroFreqMhz);
  }
}

}  // namespace
}  // namespace ionhop
