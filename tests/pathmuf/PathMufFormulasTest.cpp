#include <gtest/gtest.h>

#include <cmath>

#include "pathmuf/PathMufFormulas.h"

// The formulas of the path-MUF method against their own limits and against
// figures worked by hand from the published expressions.
namespace ionhop {
namespace {

TEST(PathMufFormulas, DistanceCurveRunsFromZeroAtNoLengthToOneAtTheLongestHop) {
  for (const double dmaxKm : {2500.0, 3200.0, 4000.0}) {
    EXPECT_NEAR(distanceCurveCd(0.0, dmaxKm), 0.0, 1e-12) << dmaxKm;
    EXPECT_NEAR(distanceCurveCd(dmaxKm, dmaxKm), 1.0, 1e-12) << dmaxKm;
    // Rising in between: a longer hop has a higher MUF.
    double previous = 0.0;
    for (double d = 250.0; d <= dmaxKm; d += 250.0) {
      EXPECT_GT(distanceCurveCd(d, dmaxKm), previous) << d << " of " << dmaxKm;
      previous = distanceCurveCd(d, dmaxKm);
    }
  }
  // Z = 0 (half of dmax) leaves the constant term.
  EXPECT_DOUBLE_EQ(distanceCurveCd(2000.0, 4000.0), 0.74);
}

TEST(PathMufFormulas, FactorBIsMMinusTheConstantAtMOfTwoWhateverX) {
  for (const double x : {2.0, 3.0, 5.5, 12.0}) EXPECT_DOUBLE_EQ(factorB(2.0, x), 1.876) << x;
}

TEST(PathMufFormulas, HandWorkedControlPointQuantities) {
  struct Case {
    const char* what;
    double value, expected, tolerance;
  };
  const Case cases[] = {
      // x = 4 makes the sine's argument 0: B = 3.5 - 0.124 + 8.25 x 0.0215.
      {"B(M 3.5, x 4)", factorB(3.5, 4.0), 3.553375, 1e-12},
      {"B(M 3, x 2)", factorB(3.0, 2.0), 3.0065969, 1e-6},
      // 4780 + 13178.94 x (1 / 4.170526 - 0.303) = 3946.80 km, below the cap.
      {"dmax(x 3, M 4)", maxHopKm(3.0, factorB(4.0, 3.0)), 3946.80, 0.01},
      // 5395.8 km by the formula: capped.
      {"dmax(x 2, M 3)", maxHopKm(2.0, factorB(3.0, 2.0)), 4000.0, 0.0},
      {"x at night", criticalRatioX(5.0, 0.0), 2.0, 0.0},
      {"x by day", criticalRatioX(9.0, 3.0), 3.0, 0.0},
      {"x held at 2", criticalRatioX(4.0, 3.0), 2.0, 0.0},
      {"hr(M 3)", mirrorHeightKm(3.0), 1490.0 / 3.0 - 176.0, 1e-12},
      {"hr(M 2), capped", mirrorHeightKm(2.0), 500.0, 0.0},
      // 2 R0 (pi/2 - 3 deg - asin(R0 cos 3 deg / (R0 + h))).
      {"longest hop from 300 km", longestHopKm(300.0), 3224.507, 0.001},
      {"longest hop from 110 km", longestHopKm(110.0), 1775.582, 0.001},
      {"longest hop from 500 km, capped", longestHopKm(500.0), 4000.0, 0.0},
      // 1000 km at 110 km: 75.453 degrees from the vertical.
      {"incidence, 1000 km at 110 km (deg)", incidenceAngleRad(1000.0, 110.0) * 180.0 / M_PI,
       75.4533, 1e-4},
      {"fH at the dipole equator", dipoleGyroMhzAt300Km(0.0), 0.8 * std::pow(6371.0 / 6671.0, 3),
       1e-12},
      {"fH at the dipole pole", dipoleGyroMhzAt300Km(90.0),
       1.6 * std::pow(6371.0 / 6671.0, 3), 1e-12},
      {"foE, sun overhead, R 0", ccirFoEMhz(0.0, 1.0), 0.9 * std::pow(180.0, 0.25), 1e-12},
      {"foE, R 100, cos chi 0.5", ccirFoEMhz(100.0, 0.5), 3.2108592, 1e-6},
      {"foE, night", ccirFoEMhz(100.0, 0.0), 0.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
}

TEST(PathMufFormulas, HopMufOfTheReferenceHopIsBTimesFoF2) {
  // C3000 / Cd(3000) = 1: the 3000 km hop's MUF is B foF2 plus what is left
  // of the gyro term, for any dmax.
  for (const double m3000 : {2.5, 3.2, 3.9})
    for (const double dmaxKm : {3200.0, 4000.0}) {
      const ControlPointIonosphere cp{7.0, m3000, 0.0, 1.0};
      const double expected = factorB(m3000, 2.0) * 7.0 + 0.5 * (1.0 - 3000.0 / dmaxKm);
      EXPECT_NEAR(f2HopMufMhz(cp, 3000.0, dmaxKm), expected, 1e-12) << m3000 << " " << dmaxKm;
    }
}

TEST(PathMufFormulas, HopMufAtNoLengthIsVerticalIncidence) {
  const ControlPointIonosphere cp{6.0, 3.1, 2.0, 1.3};
  EXPECT_NEAR(f2HopMufMhz(cp, 0.0, 4000.0), 6.0 + 0.65, 1e-12);
}

TEST(PathMufFormulas, HandWorkedHopMuf) {
  // foF2 8 MHz, M 3.5, foE 2 MHz (x = 4, B = 3.553375), fH 1.2 MHz; dmax by
  // the formula 4505.6 km, capped at 4000; a 1500 km hop:
  // Z = 0.25, Cd = 0.564888, Cd(3000) = 0.942094,
  // (1 + 0.599609 x 2.553375) x 8 + 0.6 x (1 - 0.375) = 20.6232 MHz.
  const ControlPointIonosphere cp{8.0, 3.5, 2.0, 1.2};
  const double dmaxKm = maxHopKm(4.0, factorB(3.5, 4.0));
  EXPECT_DOUBLE_EQ(dmaxKm, 4000.0);
  EXPECT_NEAR(f2HopMufMhz(cp, 1500.0, dmaxKm), 20.62321, 1e-5);
}

TEST(PathMufFormulas, LongPathDistanceFactorRunsFromZeroToAboutOne) {
  EXPECT_DOUBLE_EQ(longPathDistanceFactor(0.0), 0.0);
  EXPECT_NEAR(longPathDistanceFactor(2000.0), 0.60953, 1e-5);
  // The polynomial rises to a shallow peak of 1.004 near 3800 km and ends at
  // 0.966: within 5 % of 1 over the last 400 km.
  for (double d = 3600.0; d <= 4000.0; d += 100.0)
    EXPECT_NEAR(longPathDistanceFactor(d), 1.0, 0.05) << d;
  double previous = 0.0;
  for (double d = 200.0; d <= 3800.0; d += 200.0) {
    EXPECT_GT(longPathDistanceFactor(d), previous) << d;
    previous = longPathDistanceFactor(d);
  }
}

}  // namespace
}  // namespace ionhop
