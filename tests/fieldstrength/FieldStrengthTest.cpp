#include "fieldstrength/FieldStrength.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace ionhop {
namespace {

struct PathTermsCase {
  double pathLengthKm;
  double expectedFocusGainDb;
  const char* why;
};

// Expected by hand from 10 lg(theta / sin theta), lg x = ln x / 2.30259, with the
// focusing angle theta of the path length; capped at 15 dB.
TEST(ComputeFieldPathTerms, FocusGainOverThePathLength) {
  const PathTermsCase cases[] = {
      {1000.0, 0.017874318639935022, "theta = pi / 20, nearly no focusing"},
      {10000.0, 1.9611945908279582, "theta = pi / 2: 10 lg(pi / 2)"},
      {20000.0, 15.0, "theta = pi: sin nearly 0, held at the cap"},
      {25000.0, 5.227250199460575, "theta = 2 pi - 1.25 pi = 0.75 pi"},
      {30000.0, 1.9611945908279582, "theta = pi / 2 again (not above 30000 km)"},
      {35000.0, 5.227250199460571, "theta = 1.75 pi - pi replaces 2 pi - 1.75 pi"},
      {40010.0, 15.0, "theta beyond pi: sin below 0 gives the cap"},
  };
  for (const auto& c : cases) {
    PassState s;
    s.path.pathLengthKm = c.pathLengthKm;
    s.path.slantPathKm = 3000.0;
    computeFieldPathTerms(s);
    EXPECT_NEAR(s.field.focusGainDb, c.expectedFocusGainDb, 1e-9) << c.why;
  }
}

// 139.6 - 20 ln(3000) / 2.30259 = 139.6 - 69.54228 dB.
TEST(ComputeFieldPathTerms, BasicFieldOfThreeThousandKmSlantPath) {
  PassState s;
  s.path.pathLengthKm = 2500.0;
  s.path.slantPathKm = 3000.0;
  computeFieldPathTerms(s);
  EXPECT_NEAR(s.field.basicFieldDb, 70.05772310615224, 1e-9);
}

// The MUF of the correction cases: 8 MHz, so that the ratios are exact.
constexpr double kRatioMufMhz = 8.0;

struct AboveMufCase {
  double pathLengthKm, ratio, expectedDb;
  const char* why;
};

// Expected by hand: (4000 - D) / 4000 of the dB table interpolated in f/MUF.
TEST(AboveMufCorrection, TableInterpolationAndPathShare) {
  const AboveMufCase cases[] = {
      {2000.0, 2.0, -8.558823529411764, "y = 13 x 0.45 / 0.85 - 24 = -17.12, halved"},
      {3000.0, 5.0, 22.5, "y = 90, a quarter of it"},
      {3000.0, 7.5, 22.5, "ratio above 5 counts as 5"},
      {1000.0, 2.4, -8.25, "table point -11, three quarters"},
      {2000.0, 1.275, -6.0, "half way from 1 to 1.55: y = -12, halved"},
      {0.0, 1.55, -24.0, "zero length takes the whole table value"},
      {2000.0, 1.0, 0.0, "at the MUF"},
      {2000.0, 0.75, 0.0, "below the MUF"},
      {4000.0, 3.0, 0.0, "exactly 4000 km: share 0"},
      {4000.5, 3.0, 0.0, "beyond 4000 km"},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(aboveMufCorrection(c.pathLengthKm, c.ratio * kRatioMufMhz, kRatioMufMhz),
                c.expectedDb, 1e-12)
        << c.why;
  }
}

struct DecileCase {
  int percentOfTime;
  double ratio, expectedDb;
  const char* why;
};

// Expected by hand: the decile row interpolated in 10 x f/MUF over the ratio
// axis, added for 10 % and subtracted for every other percentage but 50.
TEST(PercentOfTimeCorrection, DecileRowsOverTheRatioAxis) {
  const DecileCase cases[] = {
      {10, 1.0, 7.0, "at the MUF, upper decile"},
      {90, 1.0, -12.0, "at the MUF, lower decile"},
      {0, 1.0, -12.0, "no percentage given behaves like 90"},
      {33, 1.0, -12.0, "any other percentage behaves like 90"},
      {50, 1.0, 0.0, "median: no correction"},
      {50, 7.0, 0.0, "median: no correction far above the MUF"},
      {10, 0.75, 5.0, "between axis 7 and 8: 5 and 5"},
      {90, 0.75, -7.5, "between axis 7 and 8: 7 and 8"},
      {10, 2.25, 8.5, "coarse axis 20 to 25: 9 to 8"},
      {90, 2.25, -7.5, "coarse axis 20 to 25: 8 to 7"},
      {10, 0.05, 10.0, "below 0.1 counts as 0.1"},
      {90, 0.05, -10.0, "below 0.1 counts as 0.1"},
      {10, 0.15, 9.0, "axis 1 to 2: 10 to 8"},
      {90, 0.15, -9.5, "axis 1 to 2: 10 to 9"},
      {10, 2.0, 9.0, "ratio 2 on the fine branch: axis point 20"},
      {10, 4.9, 6.2, "last interval 45 to 50: 7 to 6"},
      {90, 4.9, -3.2, "last interval 45 to 50: 4 to 3"},
      {10, 6.0, 6.0, "above 5 counts as 5: last table value"},
      {90, 6.0, -3.0, "above 5 counts as 5: last table value"},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(percentOfTimeCorrection(c.percentOfTime, c.ratio * kRatioMufMhz, kRatioMufMhz),
                c.expectedDb, 1e-12)
        << c.why << " (" << c.percentOfTime << " %, f/MUF " << c.ratio << ")";
  }
}

// Band from LUF 5 MHz to upper limit 20 MHz (or the reverse), gyro 1 MHz, MUF
// 18 MHz at every hour, 0.5 kW, 3 dBi, slant path 3000 km.
PassState bandState(double lufMhz, double upperLimitMhz, double pathLengthKm, int percentOfTime,
                    std::initializer_list<double> userFreqsMhz) {
  PassState s;
  s.path.pathLengthKm = pathLengthKm;
  s.path.slantPathKm = 3000.0;
  s.circuit.powerKw = 0.5;
  s.circuit.gainDbi = 3.0;
  s.circuit.percentOfTime = static_cast<std::int16_t>(percentOfTime);
  s.circuit.freqCount = static_cast<std::int16_t>(1 + userFreqsMhz.size());
  int k = 2;
  for (const double f : userFreqsMhz) s.circuit.freqMhz[k++] = f;
  s.hours.meanGyroFreqMhz = 1.0;
  for (int h = 1; h <= kHours; ++h) {
    s.hours.lufMhz[h] = lufMhz;
    s.hours.upperLimitMhz[h] = upperLimitMhz;
    s.hours.mufMhz[h] = 18.0;
  }
  computeFieldPathTerms(s);
  return s;
}

struct FieldCase {
  const char* why;
  double lufMhz, upperLimitMhz, pathLengthKm;
  int percentOfTime;
  double freqMhz;
  int expectedDb;
};

// Expected by hand from 10 lg P + ((1 - (SL / SF + SF / SU) w) E0 - 30 + G + F),
// E0 = 70.0577 dB, F = 1.9612 dB at 10000 km; raw values before rounding in
// the comments.
TEST(ComputeFieldStrength, BandFactorFloorAndCorrections) {
  const FieldCase cases[] = {
      {"LUF: 10 lg 0.5 - 30 + 3 + 1.9612 = -28.049", 5.0, 20.0, 10000.0, 50, 5.0, -28},
      {"upper limit: the same -28.049", 5.0, 20.0, 10000.0, 50, 20.0, -28},
      {"inside the band: 4.967", 5.0, 20.0, 10000.0, 50, 10.0, 5},
      {"inside the band: -1.401", 5.0, 20.0, 10000.0, 50, 14.0, -1},
      {"the MUF as a user frequency: -17.471", 5.0, 20.0, 10000.0, 50, 18.0, -17},
      {"below the LUF: -106.075", 5.0, 20.0, 10000.0, 50, 3.0, -106},
      {"above the upper limit: -60.726", 5.0, 20.0, 10000.0, 50, 25.0, -61},
      {"far above: -1456.5 held at -999", 5.0, 20.0, 10000.0, 50, 100.0, -999},
      {"LUF above the upper limit, w = SL / (SU + SL): -411.756", 20.0, 5.0, 10000.0, 50, 10.0,
       -412},
      {"LUF above the upper limit: -489.756", 20.0, 5.0, 10000.0, 50, 14.0, -490},
      {"3000 km, 90 %: -1458.26 held at -999, then +22.5 and -3", 5.0, 20.0, 3000.0, 90, 100.0,
       -980},
      {"3000 km, 90 %: -208.069 - 3.430 - 7.556 = -219.054", 5.0, 20.0, 3000.0, 90, 40.0, -219},
      {"3000 km, 90 %, below the MUF: 3.167 - 6 = -2.833", 5.0, 20.0, 3000.0, 90, 10.0, -3},
  };
  for (const auto& c : cases) {
    PassState s = bandState(c.lufMhz, c.upperLimitMhz, c.pathLengthKm, c.percentOfTime, {c.freqMhz});
    computeFieldStrength(s);
    for (int h = 1; h <= kHours; ++h) {
      EXPECT_EQ(s.hours.fieldStrengthDb[2][h], c.expectedDb) << c.why << ", hour " << h;
    }
  }
}

// Slot 1 carries the MUF of each hour: with the MUF changing from hour to hour,
// slot 1 of hour h equals a user slot set to that hour's MUF. The circuit's
// slot 1 is never written: a value left in it plays no part.
TEST(ComputeFieldStrength, SlotOneFollowsTheMufOfEachHour) {
  PassState base = bandState(5.0, 20.0, 10000.0, 50, {});
  for (int h = 1; h <= kHours; ++h) base.hours.mufMhz[h] = 5.0 + 0.6 * h;

  PassState s = base;
  s.circuit.freqMhz[1] = 33.0;
  computeFieldStrength(s);
  EXPECT_EQ(s.circuit.freqMhz[1], 33.0);

  for (int h = 1; h <= kHours; ++h) {
    PassState single = base;
    single.circuit.freqCount = 2;
    single.circuit.freqMhz[2] = base.hours.mufMhz[h];
    computeFieldStrength(single);
    EXPECT_EQ(s.hours.fieldStrengthDb[1][h], single.hours.fieldStrengthDb[2][h]) << "hour " << h;
  }
  // The field at the MUF does change over the day, so the comparison above can fail.
  EXPECT_NE(s.hours.fieldStrengthDb[1][1], s.hours.fieldStrengthDb[1][20]);
}

// At the MUF the above-MUF correction is 0 on any path and the decile
// corrections are the table values at ratio 1: +7 dB for 10 %, -12 dB for 90 %.
TEST(ComputeFieldStrength, SlotOneDecileCorrections) {
  struct Case {
    int percentOfTime, shiftDb;
  };
  const Case cases[] = {{10, 7}, {90, -12}, {0, -12}};
  PassState median = bandState(5.0, 20.0, 2000.0, 50, {});
  for (int h = 1; h <= kHours; ++h) median.hours.mufMhz[h] = 6.0 + 0.5 * h;
  PassState medianRun = median;
  computeFieldStrength(medianRun);
  for (const auto& c : cases) {
    PassState s = median;
    s.circuit.percentOfTime = static_cast<std::int16_t>(c.percentOfTime);
    computeFieldStrength(s);
    for (int h = 1; h <= kHours; ++h) {
      EXPECT_EQ(s.hours.fieldStrengthDb[1][h], medianRun.hours.fieldStrengthDb[1][h] + c.shiftDb)
          << c.percentOfTime << " %, hour " << h;
    }
  }
}

// A power of 0 or below has no logarithm: the field counts as the lowest one,
// -999 dB, before the corrections (here -3 dB for 90 % at ratio 5).
TEST(ComputeFieldStrength, PowerWithoutLogarithmGivesLowestField) {
  const double powersKw[] = {0.0, -1.0};
  for (const double powerKw : powersKw) {
    PassState s = bandState(5.0, 20.0, 10000.0, 90, {90.0});
    s.circuit.powerKw = powerKw;
    computeFieldStrength(s);
    for (int h = 1; h <= kHours; ++h) {
      EXPECT_EQ(s.hours.fieldStrengthDb[2][h], -1002) << powerKw << " kW, hour " << h;
    }
  }
}

// Slots above freqCount are never written.
TEST(ComputeFieldStrength, LeavesSlotsAboveFreqCountAlone) {
  PassState s = bandState(5.0, 20.0, 10000.0, 50, {10.0, 14.0});
  s.hours.fieldStrengthDb[4][7] = 123;
  computeFieldStrength(s);
  EXPECT_EQ(s.hours.fieldStrengthDb[4][7], 123);
  EXPECT_EQ(s.hours.fieldStrengthDb[3][7], -1);
}

}  // namespace
}  // namespace ionhop
