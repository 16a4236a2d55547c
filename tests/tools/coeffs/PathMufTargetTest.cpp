#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CcirData.h"
#include "ccir/CcirEvaluation.h"
#include "CoefficientGeneration.h"
#include "pathmuf/PathMufFormulas.h"
#include "PathMufTarget.h"
#include "muf/F2LayerParams.h"

// The maps' path MUF: the method's formulas applied at the right control
// points of the path, checked against cases assembled by hand from the maps
// at those points.
namespace ionhop::coeffs {
namespace {

const CoefficientInputs& inputs() {
  static const std::unique_ptr<CoefficientInputs> in = [] {
    auto read = std::make_unique<CoefficientInputs>();
    EXPECT_EQ(readCoefficientInputs(ccirDataDir(), FoF2MapSet::ccir, *read), "");
    return read;
  }();
  return *in;
}

CorpusPath pathBetween(double lat1, double long1, double lat2, double long2, int month,
                       double sunspotNumber) {
  CorpusPath p;
  p.lat1Deg = lat1;
  p.long1Deg = long1;
  p.lat2Deg = lat2;
  p.long2Deg = long2;
  p.month = month;
  p.sunspotNumber = sunspotNumber;
  return p;
}

ControlPointIonosphere mapsAt(int month, double R, double latDeg, double longDeg, int utcHour,
                              double foEMhz) {
  const MapValues v = evaluateMaps(inputs().maps->month[month - 1], R,
                                   modipAt(inputs().modip, latDeg, longDeg), latDeg, longDeg,
                                   utcHour);
  return {v.foF2Mhz, v.m3000F2, foEMhz,
          dipoleGyroMhzAt300Km(geomagneticLatitudeDeg(latDeg, longDeg))};
}

TEST(PathMufTarget, ShortNightPathIsTheMidpointsHopMuf) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the maps' path MUF of a short path");
  // 40 N to 50 N along 10 E, December, midnight UTC: one hop of 1111.95 km
  // (10 degrees), the midpoint 45 N 10 E in the dark (no E layer, x = 2),
  // and the path shorter than the midpoint's dmax.
  const CorpusPath path = pathBetween(40.0, 10.0, 50.0, 10.0, 12, 50.0);
  double muf[kPathHours + 1];
  targetPathMufMhz(*inputs().maps, inputs().modip, path, muf);
  const double D = 10.0 * M_PI / 180.0 * kMethodEarthRadiusKm;
  const ControlPointIonosphere mid = mapsAt(12, 50.0, 45.0, 10.0, 24, 0.0);
  const double dmax = maxHopKm(2.0, factorB(mid.m3000F2, 2.0));
  ASSERT_LE(D, dmax);
  ASSERT_LT(D, longestHopKm(mirrorHeightKm(mid.m3000F2)));
  EXPECT_NEAR(muf[24], f2HopMufMhz(mid, D, dmax), 1e-9);
  // The maps' foF2 at midnight there is some 3 MHz: a MUF of a few times that.
  EXPECT_GT(muf[24], 1.5 * mid.foF2Mhz);
  EXPECT_LT(muf[24], 3.5 * mid.foF2Mhz);
}

TEST(PathMufTarget, LongPathIsTheLowerOfThePointsHalfAHopFromTheEnds) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the maps' path MUF of a long path");
  // Along the equator from 60 W to 48 E: 108 degrees, 12,009 km, four hops
  // of 3002 km (a hop from 300 km at 3 degrees is at most 3224.5 km), the
  // control points 13.5 degrees in from each end: 46.5 W and 34.5 E.
  const CorpusPath path = pathBetween(0.0, -60.0, 0.0, 48.0, 3, 120.0);
  double muf[kPathHours + 1];
  targetPathMufMhz(*inputs().maps, inputs().modip, path, muf);
  const double dM = 108.0 / 4.0 * M_PI / 180.0 * kMethodEarthRadiusKm;
  const double fD = longPathDistanceFactor(dM);
  for (int h = 1; h <= kPathHours; ++h) {
    double expected = 0.0;
    for (const double longDeg : {-46.5, 34.5}) {
      const ControlPointIonosphere c = mapsAt(3, 120.0, 0.0, longDeg, h, 0.0);
      const double fz = c.foF2Mhz + 0.5 * c.gyroMhz;
      const double fBM = fz + (1.1 * c.foF2Mhz * c.m3000F2 - fz) * fD;
      expected = longDeg < 0.0 ? fBM : std::min(expected, fBM);
    }
    EXPECT_NEAR(muf[h], expected, 1e-9 * expected) << "UTC " << h;
  }
}

TEST(PathMufTarget, IsTheSameBothWaysAlongThePath) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the symmetry of the maps' path MUF");
  // Every rule of the method is symmetric in the two ends: a mistake in
  // where a control point is put (from one end only) shows as a difference.
  const struct {
    double lat1, long1, lat2, long2;
  } paths[] = {
      {51.5, -0.1, 48.9, 2.4},      // 340 km
      {51.5, -0.1, 41.9, 12.5},     // 1440 km
      {35.7, 139.7, 1.3, 103.8},    // 5300 km
      {40.7, -74.0, -33.9, 18.4},   // 12,600 km
      {64.8, -147.7, -77.8, 166.7}, // 16,000 km
      {-12.0, -77.0, 19.0, 72.8},   // 16,700 km
  };
  for (const auto& p : paths) {
    double there[kPathHours + 1], back[kPathHours + 1];
    targetPathMufMhz(*inputs().maps, inputs().modip,
                     pathBetween(p.lat1, p.long1, p.lat2, p.long2, 6, 80.0), there);
    targetPathMufMhz(*inputs().maps, inputs().modip,
                     pathBetween(p.lat2, p.long2, p.lat1, p.long1, 6, 80.0), back);
    for (int h = 1; h <= kPathHours; ++h)
      EXPECT_NEAR(there[h], back[h], 1e-9 * there[h]) << p.lat1 << " " << p.long1 << " UTC " << h;
  }
}

}  // namespace
}  // namespace ionhop::coeffs
