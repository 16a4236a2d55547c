#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ElevationAngle.h"
#include "geometry/GeometryTestSupport.h"

namespace ionhop {
namespace {

using testing::equatorialPath;
using testing::geometryFor;

TEST(ElevationAngle, StatedFigures) {
  struct Case {
    double heightKm, hopKm, elevationDeg, tolerance;
  } cases[] = {
      {110.0, 1000.0, 10.1, 0.05},  // one E hop of 1000 km
      {300.0, 1000.0, 28.1, 0.05},  // one F hop of 1000 km
      {110.0, 2351.0, 0.0, 0.02},   // a single E hop reaches the horizon near 2351 km
      {300.0, 3836.0, 0.0, 0.02},   // a single F hop near 3836 km
  };
  for (const auto& c : cases)
    EXPECT_NEAR(elevationAngle(c.heightKm, c.hopKm).elevationDeg, c.elevationDeg, c.tolerance)
        << c.heightKm << " km, " << c.hopKm << " km";
  EXPECT_LT(elevationAngle(110.0, 2400.0).elevationDeg, 0.0);
  EXPECT_EQ(elevationAngle(110.0, 1000.0).elevationDegRounded, 10);
}

TEST(PathAndHops, HopCounts) {
  struct Case {
    double pathKm, minAngleDeg;
    int eHops, fHops;
  } cases[] = {
      {1999.9, 0.0, 1, 1},
      {2000.1, 0.0, 2, 1},
      {3000.0, 0.0, 2, 1},   // one F hop at about 4.3 degrees is kept
      {3000.0, 5.0, 3, 2},   // ... but not above 5 degrees; 1500 km E hops reach 4.89 deg
      {4000.1, 0.0, 3, 2},
      {1999.9, -1.0, 1, 1},  // a negative minimum keeps the start counts
      // E hops of 1250, 1111 and 1000 km reach 7.08, 8.60 and 10.05 degrees;
      // F hops of 2500 and 2000 km reach 7.53 and 11.81 degrees.
      {10000.0, 10.0, 10, 5},
  };
  for (const auto& c : cases) {
    const PassState s = equatorialPath(c.pathKm, c.minAngleDeg);
    EXPECT_NEAR(s.path.pathLengthKm, c.pathKm, 1e-6);
    EXPECT_EQ(s.path.eHopCount, c.eHops) << c.pathKm << " km, " << c.minAngleDeg;
    EXPECT_EQ(s.path.fHopCount, c.fHops) << c.pathKm << " km, " << c.minAngleDeg;
    EXPECT_DOUBLE_EQ(s.path.eHopKm, s.path.pathLengthKm / s.path.eHopCount);
    // Every hop satisfies the minimum, one hop fewer would not (unless at the start count).
    EXPECT_GE(elevationAngle(110.0, s.path.eHopKm).elevationDeg, c.minAngleDeg);
    EXPECT_GE(elevationAngle(300.0, s.path.fHopKm).elevationDeg, c.minAngleDeg);
  }
}

TEST(PathAndHops, MinimumAngleReachedExactlyStops) {
  // The elevation of one 1000 km F hop, used as the minimum, needs no second hop.
  const double e = elevationAngle(300.0, 1000.0).elevationDeg;
  const double longDeg = 1000.0 / kEarthRadiusKm * 180.0 / kPi;
  const PassState probe = geometryFor(0.0, 0.0, 0.0, longDeg);
  const double exact = elevationAngle(300.0, probe.path.pathLengthKm).elevationDeg;
  EXPECT_NEAR(exact, e, 1e-9);
  EXPECT_EQ(geometryFor(0.0, 0.0, 0.0, longDeg, 'S', exact).path.fHopCount, 1);
}

TEST(PathAndHops, LongPathAndControlPointAngles) {
  const PassState shortPass = geometryFor(51.5, -0.1, 40.7, -74.0, 'S');
  const PassState longPass = geometryFor(51.5, -0.1, 40.7, -74.0, 'L');
  // Great-circle distance by the haversine formula on a sphere of 6371.2 km:
  // 5572.97988 km; the long path is the rest of the 40031.43 km round.
  EXPECT_NEAR(shortPass.path.pathLengthKm, 5572.97988, 1e-4);
  EXPECT_DOUBLE_EQ(longPass.path.pathAngle, kTwoPi - shortPass.path.shortPathAngle);
  EXPECT_NEAR(longPass.path.pathLengthKm, 34458.45035, 1e-4);
  EXPECT_EQ(longPass.path.fHopCount, 9);  // 34458 km / 4000 + 1
  const ControlPoints& cp = longPass.cp;
  EXPECT_DOUBLE_EQ(cp.cpAngle[1], longPass.path.pathAngle * 0.5);
  EXPECT_DOUBLE_EQ(cp.cpAngle[2], 0.5 * longPass.path.fHopKm / 6371.2);
  EXPECT_DOUBLE_EQ(cp.cpAngle[3], longPass.path.pathAngle - cp.cpAngle[2]);
  EXPECT_DOUBLE_EQ(cp.cpAngle[4], 0.5 * longPass.path.eHopKm / 6371.2);
  EXPECT_DOUBLE_EQ(cp.cpAngle[5], longPass.path.pathAngle - cp.cpAngle[4]);
  // June declination: 23.3 degrees.
  EXPECT_DOUBLE_EQ(longPass.path.declinationRad, 233 * 0.1 * kPi / 180.0);
}

TEST(AbsorptionGeometry, SlotsByLength) {
  struct Case {
    double pathKm, minAngleDeg;
    int absHops, first, last;
  } cases[] = {
      {2999.0, 0.0, 1, 2, 3},   // one absorption hop and one F hop share slots 2 and 3
      {3001.0, 0.0, 2, 6, 9},
      {6001.0, 0.0, 3, 6, 11},
      {2999.0, 5.0, 1, 6, 7},   // one absorption hop but two F hops: own slots 6 and 7
  };
  for (const auto& c : cases) {
    const PassState s = equatorialPath(c.pathKm, c.minAngleDeg);
    EXPECT_EQ(s.path.absHopCount, c.absHops) << c.pathKm;
    EXPECT_EQ(s.cp.absCpFirst, c.first) << c.pathKm;
    EXPECT_EQ(s.cp.absCpLast, c.last) << c.pathKm;
  }
  // The longest long path (sites 0.1 degree apart) has 14 absorption hops.
  const PassState longest = geometryFor(0.0, 0.0, 0.0, 0.1, 'L');
  EXPECT_EQ(longest.path.absHopCount, 14);
  EXPECT_EQ(longest.cp.absCpLast, 33);
}

TEST(AbsorptionGeometry, PointsAreSymmetricAboutTheMidpoint) {
  for (double pathKm : {2500.0, 7000.0, 15000.0}) {
    const PassState s = equatorialPath(pathKm);
    const ControlPoints& cp = s.cp;
    const double psi = cp.cpAngle[cp.absCpFirst];
    EXPECT_NEAR(cp.cpAngle[cp.absCpLast], s.path.pathAngle - psi, 1e-12) << pathKm;
    const double hop = s.path.pathAngle / s.path.absHopCount;
    for (int m = 1; m <= s.path.absHopCount; ++m) {
      EXPECT_NEAR(cp.cpAngle[cp.absCpFirst + 2 * m - 2], (m - 1) * hop + psi, 1e-12);
      EXPECT_NEAR(cp.cpAngle[cp.absCpFirst + 2 * m - 1], m * hop - psi, 1e-12);
    }
  }
}

TEST(AbsorptionGeometry, SharedSlotsKeepTheFHopPoints) {
  // 2999 km with a 5 degree minimum: two F hops, one absorption hop.
  const PassState s = equatorialPath(2999.0, 5.0);
  ASSERT_EQ(s.path.fHopCount, 2);
  EXPECT_DOUBLE_EQ(s.cp.cpAngle[2], 0.5 * s.path.fHopKm / 6371.2);
  EXPECT_DOUBLE_EQ(s.cp.cpAngle[4], 0.5 * s.path.eHopKm / 6371.2);
  EXPECT_EQ(s.cp.f2CpFirst, 2);
  EXPECT_EQ(s.cp.eCpLast, 5);
  // Positions exist for every slot up to the last absorption point, on the equator.
  const double lastDeg = s.path.pathLengthKm / 6371.2 * 180.0 / kPi;
  const double expectedLong[8] = {0, lastDeg / 2, lastDeg - lastDeg / 4, lastDeg / 4};
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s.cp.cpLong[k], expectedLong[k], 1e-6) << k;
  EXPECT_NEAR(s.cp.cpLong[6], lastDeg - s.cp.cpAngle[6] * 180.0 / kPi, 1e-6);
  EXPECT_NEAR(s.cp.cpLong[7], lastDeg - s.cp.cpAngle[7] * 180.0 / kPi, 1e-6);
}

// LUF floor sqrt(D / 3000 km) MHz, threshold twice the floor.
TEST(AbsorptionGeometry, ActivityAndLufQuantities) {
  struct Case {
    double pathKm, floorMhz, thresholdMhz;
  } cases[] = {
      {3000.0, 1.0, 2.0},
      {12000.0, 2.0, 4.0},
  };
  for (const auto& c : cases) {
    const PassState s = equatorialPath(c.pathKm);
    EXPECT_NEAR(s.path.lufFloorMhz, c.floorMhz, 1e-9) << c.pathKm;
    EXPECT_NEAR(s.path.lufThresholdMhz, c.thresholdMhz, 1e-9) << c.pathKm;
  }
  PassState s = equatorialPath(3000.0);
  EXPECT_DOUBLE_EQ(s.path.solarActivityFactor, 1.0);
  s.circuit.sunspotNumber = 100.0;
  computeAbsorptionGeometry(s);
  // sqrt(0.008999999 x 100 + 1) = sqrt(1.8999999); a factor of 0.009 would give 1.3784048752.
  EXPECT_NEAR(s.path.solarActivityFactor, 1.3784048389, 1e-10);
  // Two absorption hops of 1500 km reflected at 300 km: four legs, each by the law of
  // cosines sqrt(R^2 + (R+300)^2 - 2 R (R+300) cos(750 km / R)), 3294.3747 km in all.
  EXPECT_NEAR(s.path.slantPathKm, 3294.3747, 1e-3);
}

}  // namespace
}  // namespace ionhop
