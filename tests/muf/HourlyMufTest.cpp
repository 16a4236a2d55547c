#include "muf/HourlyMuf.h"

#include <gtest/gtest.h>

#include "muf/CombinePath.h"
#include "muf/UpperLimit.h"
#include "support/CoefficientFileWriter.h"

namespace ionhop {
namespace {

using test::CoefficientValues;
using test::packWord;
using test::plainValues;

constexpr double kTol = 1e-12;
constexpr double kUntouched = -7.0;

// foF2 = (100 + 4 H) x 50 kHz = 5 + 0.2 H MHz at local hour H everywhere;
// M(3000)F2 = (300 + min(|lat|, 40)) / 100; FOT ratio 1.25.
CoefficientTables hourlyTables() {
  CoefficientValues v = plainValues();
  v.foF2Hour = [](int hour, int, int, int) { return packWord(100 + 4 * hour, 100 + 4 * hour); };
  v.m3000Hour = [](int, int, int latPoint) { return latPoint == 1 ? 300L : 340L; };
  v.fotRatio = [](int, int, int) { return 125L; };
  return test::loadTables(v);
}

// Control points: 1 at (0, 0), 2 at (30 N, 90 E), 3 at (60 S, 45 W), so
// gyro terms 0.8, 1.1, 1.4 MHz, M(3000)F2 3.0, 3.3, 3.4, local hour h, h + 6, h - 3.
PassState passWith(const CoefficientTables& tables, int f2CpFirst, int f2CpLast,
                   double fDistanceFactor) {
  PassState s;
  s.coefficients = &tables;
  s.circuit.month = 6;
  s.circuit.sunspotNumber = 60.0;
  const double lat[] = {0.0, 0.0, 30.0, -60.0};
  const double lon[] = {0.0, 0.0, 90.0, -45.0};
  for (int k = 1; k <= 3; ++k) {
    s.cp.cpLat[k] = lat[k];
    s.cp.cpLong[k] = lon[k];
  }
  s.cp.f2CpFirst = static_cast<std::int16_t>(f2CpFirst);
  s.cp.f2CpLast = static_cast<std::int16_t>(f2CpLast);
  s.path.fDistanceFactor = fDistanceFactor;
  for (int k = 1; k <= kMaxF2ControlPoints; ++k) {
    for (int h = 1; h <= kHours; ++h) {
      s.hours.cpMufMhz[k][h] = kUntouched;
      s.hours.cpFotMhz[k][h] = kUntouched;
    }
  }
  return s;
}

struct HourlyCase {
  double fDistanceFactor;
  int k, h;
  double mufMhz, fotMhz;
};

// With f = foF2, g = gyro term, M = M(3000)F2, d = F-hop distance factor:
//   MUF = t + (1.1 f M - t) d,             t = g / 2 + f
//   FOT = t2 + (1.1 (0.768 f) M - t2) d,   t2 = g / 2 + 0.768 f  (0.768 = 0.96 / 1.25)
TEST(HourlyMuf, OneF2ControlPoint) {
  const CoefficientTables tables = hourlyTables();
  const HourlyCase cases[] = {
      {0.5, 1, 1, 11.38, 8.78624},        // f = 5.2: t = 5.6, 1.1 f M = 17.16
      {0.5, 1, 12, 16.11, 12.41888},      // f = 7.4
      {0.5, 1, 24, 21.27, 16.38176},      // f = 9.8
      {0.0, 1, 12, 7.8, 6.0832},          // d = 0: f + g / 2
      {1.0, 1, 12, 24.42, 18.75456},      // d = 1: 1.1 f M
  };
  for (const auto& c : cases) {
    PassState s = passWith(tables, 1, 1, c.fDistanceFactor);
    computeHourlyMuf(s);
    EXPECT_NEAR(s.hours.cpMufMhz[c.k][c.h], c.mufMhz, kTol) << c.fDistanceFactor << " " << c.h;
    EXPECT_NEAR(s.hours.cpFotMhz[c.k][c.h], c.fotMhz, kTol) << c.fDistanceFactor << " " << c.h;
    EXPECT_DOUBLE_EQ(s.hours.meanGyroFreqMhz, 0.8);  // added at hour 1 only
    for (int h = 1; h <= kHours; ++h) {
      EXPECT_NEAR(s.hours.m3000F2[h], 3.0, kTol);
      for (int k = 2; k <= 3; ++k) {
        EXPECT_EQ(s.hours.cpMufMhz[k][h], kUntouched);
        EXPECT_EQ(s.hours.cpFotMhz[k][h], kUntouched);
      }
    }
  }
}

// Three F2 control points (first 2, last 3): control point 1 is still
// computed; each point at its own local hour and latitude.
TEST(HourlyMuf, ThreeF2ControlPoints) {
  const CoefficientTables tables = hourlyTables();
  PassState s = passWith(tables, 2, 3, 0.5);
  s.hours.meanGyroFreqMhz = 99.0;  // left from an earlier pass: replaced, not added to
  computeHourlyMuf(s);
  const HourlyCase cases[] = {
      {0.5, 1, 1, 11.38, 8.78624},
      {0.5, 1, 24, 21.27, 16.38176},
      {0.5, 2, 1, 15.091, 11.653688},     // H = 7: f = 6.4, g = 1.1, M = 3.3
      {0.5, 2, 18, 22.962, 17.698616},    // t = 24 -> H = 24: f = 9.8
      {0.5, 3, 1, 22.628, 17.459504},     // H = 22: f = 9.4, g = 1.4, M = 3.4
      {0.5, 3, 3, 23.576, 18.187568},     // t = 0 -> H = 24
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(s.hours.cpMufMhz[c.k][c.h], c.mufMhz, kTol) << c.k << " " << c.h;
    EXPECT_NEAR(s.hours.cpFotMhz[c.k][c.h], c.fotMhz, kTol) << c.k << " " << c.h;
  }
  // The mean of the three gyro terms.
  EXPECT_NEAR(s.hours.meanGyroFreqMhz, (0.8 + 1.1 + 1.4) / 3.0, kTol);
  for (int h = 1; h <= kHours; ++h) EXPECT_NEAR(s.hours.m3000F2[h], (3.0 + 3.3 + 3.4) / 3.0, kTol);
}

struct NoonCase {
  double longDeg;
  int expected;
};

// N = round(12 - long / 15), plus 24 when below 1.
TEST(UpperLimit, NoonHour) {
  const NoonCase cases[] = {
      {0.0, 12}, {100.0, 5}, {-100.0, 19}, {180.0, 24}, {-180.0, 24},
      {172.0, 1},   // 12 - 11.47 = 0.53
      {173.0, 24},  // 12 - 11.53 = 0.47 -> 0 -> 24
      {-172.0, 23}, // 23.47
      {7.5, 12},    // 11.5 rounds up
  };
  for (const auto& c : cases) EXPECT_EQ(noonHourUtc(c.longDeg), c.expected) << c.longDeg;
}

PassState upperLimitPass(double pathLengthKm) {
  PassState s;
  s.path.pathLengthKm = pathLengthKm;
  s.path.orientCoefRatio = 0.1;
  s.path.orientCoefCubeRoot = 0.3;
  s.path.orientCoefMinSq = 0.05;
  for (int k = 1; k <= kMaxF2ControlPoints; ++k)
    for (int h = 1; h <= kHours; ++h) s.hours.cpUpperLimitMhz[k][h] = kUntouched;
  return s;
}

struct WeightCase {
  double pathLengthKm;
  double expectedMhz;
};

// A flat MUF of 10 MHz: Mn = Mmin = M, so the upper limit is
// 10 a (1.2 + 0.1 + 0.05) = 13.5 a with a = 2 - (length / 4000)^2, 1 beyond 4000 km.
TEST(UpperLimit, DistanceWeight) {
  const WeightCase cases[] = {
      {0.0, 27.0},         // a = 2
      {2000.0, 23.625},    // a = 1.75
      {3000.0, 19.40625},  // a = 1.4375
      {4000.0, 13.5},      // a = 1
      {4000.5, 13.5},
      {6000.0, 13.5},
  };
  for (const auto& c : cases) {
    PassState s = upperLimitPass(c.pathLengthKm);
    for (int h = 1; h <= kHours; ++h) s.hours.cpMufMhz[1][h] = 10.0;
    computeUpperLimit(s, 1);
    for (int h = 1; h <= kHours; ++h)
      EXPECT_NEAR(s.hours.cpUpperLimitMhz[1][h], c.expectedMhz, kTol) << c.pathLengthKm;
  }
}

struct UpperCase {
  int h;
  double expectedMhz;
};

// Control point 1 at longitude 0 (N = 12) with MUF M(h) = 20 - |h - 12|:
// Mn = 20, Mmin = 8 (hour 24), q = 0.05 (8/20)^2 = 0.008, a = 1.75 (2000 km):
//   UL = M a (1.2 + 0.3 ((20 / M)^0.33333 - 1) + 0.1 M / 20 + 0.008).
// With an exact cube root hour 24 would give 18.972277 instead of 18.972260.
TEST(UpperLimit, HourlyValues) {
  PassState s = upperLimitPass(2000.0);
  s.cp.cpLong[1] = 0.0;
  for (int h = 1; h <= kHours; ++h) s.hours.cpMufMhz[1][h] = 20.0 - std::abs(h - 12);
  computeUpperLimit(s, 1);
  const UpperCase cases[] = {
      {12, 45.78},  // at noon: 20 x 1.75 x (1.2 + 0.1 + 0.008)
      {24, 18.97225958450596},
      {1, 21.17565012309011},
      {6, 32.238912079508566},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(s.hours.cpUpperLimitMhz[1][c.h], c.expectedMhz, 1e-9) << c.h;
}

// Control point 2 at longitude 100 (N = 5) with MUF 10 + h: Mn = 15, Mmin = 11;
// at the noon hour UL = Mn a (1.2 + 0.1 + 0.05 (11/15)^2) = 34.830833;
// the other rows stay as they were.
TEST(UpperLimit, OwnRowAndNoonHour) {
  PassState s = upperLimitPass(2000.0);
  s.cp.cpLong[1] = 0.0;
  s.cp.cpLong[2] = 100.0;
  for (int k = 1; k <= 3; ++k)
    for (int h = 1; h <= kHours; ++h) s.hours.cpMufMhz[k][h] = (k == 2) ? 10.0 + h : 1.0;
  computeUpperLimit(s, 2);
  EXPECT_NEAR(s.hours.cpUpperLimitMhz[2][5], 34.83083333333334, 1e-9);
  for (int h = 1; h <= kHours; ++h) {
    EXPECT_EQ(s.hours.cpUpperLimitMhz[1][h], kUntouched);
    EXPECT_EQ(s.hours.cpUpperLimitMhz[3][h], kUntouched);
  }
}

struct CombineCase {
  int f2CpFirst, f2CpLast;
  double muf[3], upper[3], fot[3];  // control points 1, 2, 3
  double eMuf;
  double pathMuf, pathUpper, pathFot;
};

// Path value = max(eMuf, least of control points 1, first and last); each case
// is placed at its own hour.
TEST(CombinePath, LeastControlPointRaisedToEMuf) {
  const CombineCase cases[] = {
      // One F2 control point: rows 2 and 3 are not read.
      {1, 1, {10, 1, 1}, {12, 1, 1}, {8, 1, 1}, 0.0, 10, 12, 8},
      {1, 1, {10, 1, 1}, {12, 1, 1}, {8, 1, 1}, 9.0, 10, 12, 9},  // only the FOT raised
      {1, 1, {10, 1, 1}, {12, 1, 1}, {8, 1, 1}, 13.0, 13, 13, 13},
      // Three: the least of the three.
      {2, 3, {10, 9, 11}, {12, 14, 11}, {8, 7.5, 6}, 0.0, 9, 11, 6},
      {2, 3, {10, 9, 11}, {12, 14, 11}, {8, 7.5, 6}, 7.0, 9, 11, 7},
      {2, 3, {9, 10, 11}, {15, 14, 13}, {5, 6, 7}, 5.0, 9, 13, 5},
  };
  PassState s;
  int h = 0;
  for (const auto& c : cases) {
    ++h;
    for (int k = 1; k <= 3; ++k) {
      s.hours.cpMufMhz[k][h] = c.muf[k - 1];
      s.hours.cpUpperLimitMhz[k][h] = c.upper[k - 1];
      s.hours.cpFotMhz[k][h] = c.fot[k - 1];
    }
    s.hours.eMufMhz[h] = c.eMuf;
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    PassState one = s;
    one.cp.f2CpFirst = static_cast<std::int16_t>(cases[i].f2CpFirst);
    one.cp.f2CpLast = static_cast<std::int16_t>(cases[i].f2CpLast);
    combinePath(one);
    const int hi = static_cast<int>(i) + 1;
    EXPECT_EQ(one.hours.mufMhz[hi], cases[i].pathMuf) << "case " << hi;
    EXPECT_EQ(one.hours.upperLimitMhz[hi], cases[i].pathUpper) << "case " << hi;
    EXPECT_EQ(one.hours.fotMhz[hi], cases[i].pathFot) << "case " << hi;
    // The control-point values stay what they were.
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(one.hours.cpMufMhz[k][hi], cases[i].muf[k - 1]);
      EXPECT_EQ(one.hours.cpUpperLimitMhz[k][hi], cases[i].upper[k - 1]);
      EXPECT_EQ(one.hours.cpFotMhz[k][hi], cases[i].fot[k - 1]);
    }
  }
}

}  // namespace
}  // namespace ionhop
