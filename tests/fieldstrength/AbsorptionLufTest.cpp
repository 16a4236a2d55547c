#include "fieldstrength/AbsorptionLuf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ionhop {
namespace {

PassState anomalyState(int month, double sunspotNumber, double pathLengthKm) {
  PassState s;
  s.circuit.month = static_cast<std::int16_t>(month);
  s.circuit.sunspotNumber = sunspotNumber;
  s.path.pathLengthKm = pathLengthKm;
  return s;
}

struct AnomalyCase {
  double latDeg;
  int month;
  double sunspotNumber;
  double pathLengthKm;
  double expected;
  const char* why;
};

// Expected factors by hand from (1 - 0.005 R) g r + 1 with g the latitude ramp
// times the table value of the (southern: shifted) month and r = min(1, 1000 / D).
TEST(WinterAnomalyFactor, LatitudeRampMonthsAndPathShare) {
  const AnomalyCase cases[] = {
      {50.0, 1, 100.0, 2000.0, 1.33, "0.5 x (15/25 x 2.2) x 0.5 + 1"},
      {-50.0, 7, 100.0, 2000.0, 1.33, "southern July reads index 1"},
      {-50.0, 1, 100.0, 2000.0, 1.0, "southern January reads index 7 (0)"},
      {50.0, 7, 100.0, 2000.0, 1.0, "northern July: no anomaly"},
      {34.99, 1, 100.0, 2000.0, 1.0, "below the onset latitude"},
      {35.0, 1, 100.0, 2000.0, 1.0, "onset: ramp at 0"},
      {-35.0, 7, 100.0, 2000.0, 1.0, "southern onset"},
      {60.0, 1, 100.0, 2000.0, 1.55, "peak: 0.5 x 2.2 x 0.5 + 1"},
      {-60.0, 6, 100.0, 2000.0, 1.55, "southern June reads index 12 (2.2)"},
      {75.0, 1, 100.0, 2000.0, 1.275, "half way down from the peak: g = 1.1"},
      {90.0, 1, 100.0, 2000.0, 1.0, "pole: ramp back at 0"},
      {-90.0, 7, 100.0, 2000.0, 1.0, "south pole"},
      {60.0, 3, 100.0, 2000.0, 1.075, "March: 0.5 x 0.3 x 0.5 + 1"},
      {-60.0, 9, 100.0, 2000.0, 1.075, "southern September reads index 3 (0.3)"},
      {60.0, 2, 100.0, 2000.0, 1.35, "February: 0.5 x 1.4 x 0.5 + 1"},
      {0.0, 7, 100.0, 2000.0, 1.0, "equator takes the shifted month, still 1"},
      {60.0, 1, 100.0, 1000.0, 2.1, "r = 1 at 1000 km"},
      {60.0, 1, 100.0, 500.0, 2.1, "r held at 1 below 1000 km"},
      {60.0, 1, 100.0, 4000.0, 1.275, "r = 0.25 at 4000 km"},
      {60.0, 1, 0.0, 1000.0, 3.2, "no solar activity: 2.2 + 1"},
      {60.0, 1, 200.0, 1000.0, 1.0, "sunspot number 200 cancels the anomaly"},
      {60.0, 1, 400.0, 1000.0, -1.2, "sunspot number 400: (1 - 2) x 2.2 + 1"},
      {60.0, 13, 100.0, 1000.0, 1.0, "month outside the calendar: no anomaly"},
      {-60.0, 0, 100.0, 1000.0, 1.0, "month 0 in the south: no anomaly"},
  };
  for (const auto& c : cases) {
    const PassState s = anomalyState(c.month, c.sunspotNumber, c.pathLengthKm);
    EXPECT_NEAR(winterAnomalyFactor(s, c.latDeg), c.expected, 1e-12)
        << c.why << " (lat " << c.latDeg << ", month " << c.month << ")";
  }
}

// Every month of the table at the peak latitude, north and south: with
// sunspot number 100 and a 2000 km path the factor is 1 + a / 4, a the table
// value of the month (the southern point reading the month six later).
TEST(WinterAnomalyFactor, EveryMonthOfTheTable) {
  //                           Jan   Feb   Mar    Apr  May  Jun  Jul  Aug  Sep  Oct    Nov   Dec
  const double amplitude[12] = {2.2, 1.4, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.3, 1.4, 2.2};
  for (int month = 1; month <= 12; ++month) {
    const PassState s = anomalyState(month, 100.0, 2000.0);
    const double north = 1.0 + amplitude[month - 1] / 4.0;
    const double south = 1.0 + amplitude[(month + 5) % 12] / 4.0;
    EXPECT_NEAR(winterAnomalyFactor(s, 60.0), north, 1e-12) << "month " << month << ", 60 N";
    EXPECT_NEAR(winterAnomalyFactor(s, -60.0), south, 1e-12) << "month " << month << ", 60 S";
  }
}

// Two absorption control points (slots 2 and 3; slots 1 and 4 hold decoys that
// must not be read), January, sunspot number 100, 2000 km: the point at 50 N
// carries the factor 1.33. Solar activity factor 2, path factor 3, gyro 0.5 MHz,
// floor 2.5 MHz.
PassState lufState(double declinationRad) {
  PassState s = anomalyState(1, 100.0, 2000.0);
  s.path.declinationRad = declinationRad;
  s.path.solarActivityFactor = 2.0;
  s.path.absorptionPathFactor = 3.0;
  s.path.lufFloorMhz = 2.5;
  s.hours.meanGyroFreqMhz = 0.5;
  s.cp.absCpFirst = 2;
  s.cp.absCpLast = 3;
  s.cp.cpLat[1] = 10.0;
  s.cp.cpLong[1] = -120.0;
  s.cp.cpLat[2] = 0.0;
  s.cp.cpLong[2] = 0.0;
  s.cp.cpLat[3] = 50.0;
  s.cp.cpLong[3] = 30.0;
  s.cp.cpLat[4] = 20.0;
  s.cp.cpLong[4] = 150.0;
  return s;
}

struct LufCase {
  double declinationRad;
  int hour;
  double expectedMhz;
  const char* why;
};

// Expected values by hand: sqrt(sum sqrt(c) W) x 2 x 3 - 0.5, with
// c = sin(lat) sin(decl) + cos(lat) cos(decl) cos(15 h - 180 + long) held at 0.
TEST(ComputeAbsorptionLuf, SunHeightAnomalyAndFloor) {
  const LufCase cases[] = {
      {0.0, 12, 7.96896891631739, "noon: c = 1 and cos 50 cos 30"},
      {0.0, 10, 7.978744217677956, "10 UTC: cos 30 and cos 50"},
      {0.0, 17, 3.779571710611476, "17 UTC: only the equator point sunlit"},
      {0.0, 6, 4.709984705645343, "06 UTC: equator point at the horizon"},
      {0.0, 19, 2.5, "19 UTC: night at both points, floor"},
      {-0.36, 12, 7.169484851161652, "January declination, noon"},
      {-0.36, 10, 7.245125815997085, "January declination, 10 UTC"},
      {-0.36, 17, 3.7092750135140555, "January declination, 17 UTC"},
      {-0.36, 6, 2.5, "January declination, 06 UTC: floor"},
  };
  for (const auto& c : cases) {
    PassState s = lufState(c.declinationRad);
    computeAbsorptionLuf(s);
    EXPECT_NEAR(s.hours.absorptionLufMhz[c.hour], c.expectedMhz, 1e-9) << c.why;
  }
}

// A control point in polar night (south pole region in June) has the sun below
// the horizon all day: every hour gives the floor, also with the gyro term
// pulling the root below zero.
TEST(ComputeAbsorptionLuf, SunBelowHorizonAllDayGivesFloor) {
  PassState s = lufState(0.40);
  s.cp.absCpFirst = 2;
  s.cp.absCpLast = 3;
  s.cp.cpLat[2] = -85.0;
  s.cp.cpLat[3] = -88.0;
  s.cp.cpLong[3] = 100.0;
  computeAbsorptionLuf(s);
  for (int h = 1; h <= kHours; ++h) EXPECT_EQ(s.hours.absorptionLufMhz[h], 2.5) << "hour " << h;
}

// At sunspot number 400 the anomaly factor at 60 N in January is -1.2, so the
// absorption sum of every sunlit hour is negative: the LUF stays at the floor
// and never becomes the root of a negative number.
TEST(ComputeAbsorptionLuf, NegativeAbsorptionSumKeepsFloor) {
  PassState s = lufState(0.0);
  s.circuit.sunspotNumber = 400.0;
  s.path.pathLengthKm = 1000.0;
  s.cp.absCpFirst = 1;
  s.cp.absCpLast = 1;
  s.cp.cpLat[1] = 60.0;
  s.cp.cpLong[1] = 0.0;
  computeAbsorptionLuf(s);
  for (int h = 1; h <= kHours; ++h) {
    EXPECT_FALSE(std::isnan(s.hours.absorptionLufMhz[h])) << "hour " << h;
    EXPECT_EQ(s.hours.absorptionLufMhz[h], 2.5) << "hour " << h;
  }
}

// No absorption control point at all: the sum is 0 every hour.
TEST(ComputeAbsorptionLuf, NoControlPointGivesFloor) {
  PassState s = lufState(0.0);
  s.cp.absCpFirst = 3;
  s.cp.absCpLast = 2;
  computeAbsorptionLuf(s);
  for (int h = 1; h <= kHours; ++h) EXPECT_EQ(s.hours.absorptionLufMhz[h], 2.5) << "hour " << h;
}

}  // namespace
}  // namespace ionhop
