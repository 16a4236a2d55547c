#include <gtest/gtest.h>

#include <cmath>

#include "geometry/DistanceFactors.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/GreatCircleBearings.h"

namespace ionhop {
namespace {

using testing::geometryFor;

TEST(GreatCircleBearings, StatedCases) {
  struct Case {
    const char* what;
    double lat1, long1, lat2, long2;
    double azimuth1, azimuth2, tolerance;
  } cases[] = {
      // The factor 114.5916 turns an exact right angle into 90.00003.
      {"along the equator", 0, 0, 0, 30, 90.00003, 269.99997, 1e-5},
      {"same meridian", 50, 10, 20, 10, 180.0, 0.0, 1e-6},
      {"same meridian, south first", -20, 10, 30, 10, 0.0, 180.0, 1e-6},
      // London - New York: 288.3 and 51.2 degrees on the short path.
      {"transatlantic", 51.5, -0.1, 40.7, -74.0, 288.3, 51.2, 0.05},
  };
  for (const auto& c : cases) {
    const PassState s = geometryFor(c.lat1, c.long1, c.lat2, c.long2);
    EXPECT_NEAR(s.path.azimuth1Deg, c.azimuth1, c.tolerance) << c.what;
    EXPECT_NEAR(s.path.azimuth2Deg, c.azimuth2, c.tolerance) << c.what;
  }
}

TEST(GreatCircleBearings, OppositeMeridiansCrossThePole) {
  // Site 1's longitude difference of -180 becomes +180 (west): just below 360.
  const PassState s = geometryFor(70, -170, 40, 10);
  EXPECT_GT(s.path.azimuth1Deg, 359.0);
  EXPECT_LT(s.path.azimuth1Deg, 360.0);
  EXPECT_NEAR(s.path.azimuth2Deg, 0.0, 1e-3);
}

TEST(GreatCircleBearings, ZeroProductGivesSouth) {
  // A at the north pole: sin(s - colatB) vanishes at B's end of the formula.
  const Bearings b = greatCircleBearings(0.0, 0.0, kHalfPi, 0.0, kHalfPi);
  EXPECT_DOUBLE_EQ(b.bearingAtA, 0.0);
  EXPECT_EQ(b.bearingAtB, 180.0);
}

TEST(Azimuths, LongPathReversesBothBearings) {
  struct Case {
    double lat1, long1, lat2, long2;
  } cases[] = {{50, 10, 20, 10}, {-20, 10, 30, 10}, {51.5, -0.1, 40.7, -74.0}, {35, 139, -33, 151}};
  for (const auto& c : cases) {
    const PassState shortPass = geometryFor(c.lat1, c.long1, c.lat2, c.long2, 'S');
    const PassState longPass = geometryFor(c.lat1, c.long1, c.lat2, c.long2, 'L');
    for (auto [shortDeg, longDeg] : {std::pair{shortPass.path.azimuth1Deg, longPass.path.azimuth1Deg},
                                     std::pair{shortPass.path.azimuth2Deg, longPass.path.azimuth2Deg}}) {
      const double expected = shortDeg < 180.0 ? shortDeg + 180.0 : shortDeg - 180.0;
      EXPECT_DOUBLE_EQ(longDeg, expected);
    }
  }
}

TEST(DistanceFactors, GuideValues) {
  struct Case {
    double hopKm, eFactor, fFactor;
  } cases[] = {
      {0.0, 0.2085, 0.0},
      {1000.0, 0.71, 0.17},
      {2000.0, 0.96, 0.61},
      {3000.0, NAN, 0.88},
      {4000.0, NAN, 0.97},
  };
  for (const auto& c : cases) {
    if (!std::isnan(c.eFactor)) {
      EXPECT_NEAR(eDistanceFactorOf(c.hopKm), c.eFactor, 0.006) << c.hopKm;
    }
    EXPECT_NEAR(fDistanceFactorOf(c.hopKm), c.fFactor, 0.006) << c.hopKm;
  }
  EXPECT_EQ(eDistanceFactorOf(0.0), 0.2085);
  EXPECT_EQ(fDistanceFactorOf(0.0), 0.0);
}

TEST(ControlPoints, SlotBoundsFollowTheFHopCount) {
  const PassState oneHop = testing::equatorialPath(3000.0);
  EXPECT_EQ(oneHop.path.fHopCount, 1);
  for (int bound : {oneHop.cp.f2CpFirst, oneHop.cp.f2CpLast, oneHop.cp.eCpFirst, oneHop.cp.eCpLast})
    EXPECT_EQ(bound, 1);
  const PassState twoHops = testing::equatorialPath(5000.0);
  EXPECT_EQ(twoHops.path.fHopCount, 2);
  EXPECT_EQ(twoHops.cp.f2CpFirst, 2);
  EXPECT_EQ(twoHops.cp.f2CpLast, 3);
  EXPECT_EQ(twoHops.cp.eCpFirst, 4);
  EXPECT_EQ(twoHops.cp.eCpLast, 5);
}

// Positions laid out from a site 2 at 10 N 20 E on a path leaving it due north.
TEST(ControlPoints, DueNorthOverThePole) {
  PassState s;
  s.path.lat2Rad = degToRad(10.0);
  s.path.long2Rad = degToRad(20.0);
  s.path.lat1Rad = degToRad(50.0);
  s.path.long1Rad = s.path.long2Rad;
  s.path.azimuth2Deg = 0.0;
  s.path.pathAngle = degToRad(40.0);
  s.path.fHopCount = 1;
  s.cp.absCpLast = 3;
  s.cp.cpAngle[1] = degToRad(30.0);   // 40 N, short of the pole
  s.cp.cpAngle[2] = degToRad(100.0);  // over the pole: 70 N on the far meridian
  s.cp.cpAngle[3] = degToRad(5.0);
  computeControlPoints(s);
  // The longitude cosine is held at 0.9999: offsets of 0.8103 and 179.1897 degrees.
  EXPECT_NEAR(s.cp.cpLat[1], 40.0, 1e-9);
  EXPECT_NEAR(s.cp.cpLong[1], 20.8103, 5e-5);
  EXPECT_NEAR(s.cp.cpLat[2], 70.0, 1e-9);
  EXPECT_NEAR(s.cp.cpLong[2], 20.0 + 179.1897 - 360.0, 5e-5);
  EXPECT_NEAR(s.cp.cpLat[3], 15.0, 1e-9);
}

TEST(ControlPoints, LongitudeWrapsPast180) {
  // East along the equator from 170 E: 20 degrees on is 190 E, given as -170.
  const PassState s = geometryFor(0.0, -150.0, 0.0, 170.0);
  EXPECT_NEAR(s.path.azimuth2Deg, 90.0, 1e-4);
  // Midpoint, 20 degrees east of site 2; the bearing factor 114.5916 shifts it by 1e-5.
  EXPECT_NEAR(s.cp.cpLong[1], -170.0, 1e-4);
  EXPECT_NEAR(s.cp.cpLat[1], 0.0, 1e-4);
}

// Sites 20 degrees either side of the origin on a great circle that crosses
// the equator there at 45 degrees.
PassState obliquePath() {
  const double t = degToRad(20.0);
  const double i = degToRad(45.0);
  const double latA = radToDeg(std::asin(std::sin(t) * std::sin(i)));
  const double longA = radToDeg(std::atan2(std::sin(t) * std::cos(i), std::cos(t)));
  return geometryFor(latA, longA, -latA, -longA);
}

TEST(ControlPoints, MidpointOfAnObliquePath) {
  const PassState s = obliquePath();
  // Within the 3e-5 degree error of the bearing factor 114.5916.
  EXPECT_NEAR(s.cp.cpLat[1], 0.0, 1e-4);
  EXPECT_NEAR(s.cp.cpLong[1], 0.0, 1e-4);
}

TEST(Orientation, EndValuesAndMidway) {
  struct Case {
    const char* what;
    double lat1, long1, lat2, long2;
    double ratio, cubeRoot, minSq;
  } cases[] = {
      {"east-west", 0, 0, 0, 40, 0.1, 1.2, 0.6},
      {"north-south", 10, 20, 50, 20, 0.2, 0.2, 0.4},
  };
  for (const auto& c : cases) {
    for (char selector : {'S', 'L'}) {
      const PassState s = geometryFor(c.lat1, c.long1, c.lat2, c.long2, selector);
      EXPECT_NEAR(s.path.orientCoefRatio, c.ratio, 1e-5) << c.what << selector;
      EXPECT_NEAR(s.path.orientCoefCubeRoot, c.cubeRoot, 1e-5) << c.what << selector;
      EXPECT_NEAR(s.path.orientCoefMinSq, c.minSq, 1e-5) << c.what << selector;
    }
  }
  // A path crossing the equator at 45 degrees at its midpoint.
  const PassState s = obliquePath();
  EXPECT_NEAR(s.path.orientCoefRatio, 0.15, 1e-4);
  EXPECT_NEAR(s.path.orientCoefCubeRoot, 0.7, 1e-4);
  EXPECT_NEAR(s.path.orientCoefMinSq, 0.5, 1e-4);
}

TEST(Orientation, ShortAndLongPassAgree) {
  const PassState shortPass = geometryFor(51.5, -0.1, 40.7, -74.0, 'S');
  const PassState longPass = geometryFor(51.5, -0.1, 40.7, -74.0, 'L');
  EXPECT_NEAR(shortPass.path.orientCoefRatio, longPass.path.orientCoefRatio, 1e-6);
  EXPECT_NEAR(shortPass.path.orientCoefCubeRoot, longPass.path.orientCoefCubeRoot, 1e-6);
  EXPECT_NEAR(shortPass.path.orientCoefMinSq, longPass.path.orientCoefMinSq, 1e-6);
}

}  // namespace
}  // namespace ionhop
