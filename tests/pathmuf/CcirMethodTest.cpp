#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ccir/CcirEvaluation.h"
#include "ccir/CcirHourlyGrid.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"
#include "muf/F2LayerParams.h"
#include "pathmuf/CcirMapSources.h"
#include "pathmuf/PathMufRules.h"
#include "support/CcirData.h"

// The ccir path-MUF methods: the Report 340 rule beyond 4000 km, the map grid
// against the maps themselves, and the method inside a prediction and a
// coverage sweep.
namespace ionhop {
namespace {

constexpr double kKmPerDegree = kMethodEarthRadiusKm * M_PI / 180.0;

const CcirData& ccir() { return *sharedCcirData(); }

const Coefficients& shippedCoefficients() {
  static const Coefficients c = loadCoefficients(std::string(IONHOP_SOURCE_DIR) + "/data/zormuf2.dat");
  return c;
}

Circuit londonNewYork(PathMethod method) {
  Circuit c;
  c.month = 6;
  c.sunspotNumber = 100.0;
  c.solarFlux = sunspotToFlux(100.0);
  c.lat1 = 51.5;
  c.long1 = -0.12;
  c.lat2 = 40.71;
  c.long2 = -74.01;
  c.powerKw = 1.0;
  c.percentOfTime = 50;
  c.minAngleDeg = 3.0;
  c.freqMhz[2] = 7.1;
  c.freqMhz[3] = 14.2;
  c.freqCount = 3;
  c.method = method;
  return c;
}

TEST(CcirPathMuf, BeyondFourThousandKmIsTheLowerF2Muf4000AtTwoThousandKmFromEachEnd) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the Report 340 rule");
  // Along the equator from 60 W to 48 E (108 degrees, 12,009 km): the points
  // 2000 km from each end lie on the equator at 60 W + 17.986 degrees and
  // 48 E - 17.986 degrees. P.533's own rule takes other points (half a hop
  // of 3002 km from each end) and another formula: the two rules differ.
  const double inDeg = kReport340PointFromEndKm / kKmPerDegree;
  const CcirMonthMaps& march = ccir().maps.month[2];
  const DirectCcirSource source(march, ccir().modip, 120.0);
  PathIonosphere path(source, 0.0, -60.0, 0.0, 48.0, 3, 120.0);
  int hoursTheRulesDiffer = 0;
  for (int h = 1; h <= kPathMufHours; ++h) {
    double expected = 0.0;
    for (const double longDeg : {-60.0 + inDeg, 48.0 - inDeg}) {
      const MapValues v =
          evaluateMaps(march, 120.0, modipAt(ccir().modip, 0.0, longDeg), 0.0, longDeg, h);
      const double f4 = 1.1 * v.foF2Mhz * v.m3000F2;
      expected = longDeg < 0.0 ? f4 : std::min(expected, f4);
    }
    const PathMuf report340 = pathBasicMuf(path, h, PathMufRule::kCcirReport340);
    EXPECT_NEAR(report340.mufMhz, expected, 1e-9 * expected) << "UTC " << h;
    EXPECT_EQ(report340.eMufMhz, 0.0);
    const double p533 = pathBasicMuf(path, h, PathMufRule::kP533).mufMhz;
    if (std::fabs(p533 / report340.mufMhz - 1.0) > 0.01) ++hoursTheRulesDiffer;
  }
  EXPECT_GT(hoursTheRulesDiffer, 12);
}

TEST(CcirPathMuf, TheLongPathRunsTheOtherWayRoundTheCircle) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the points of a long path");
  // From 0 N 0 E to 0 N 90 E the short path runs east, the long one west
  // (270 degrees, 30,024 km): 2000 km from site 1 it is at 17.986 W.
  const DirectCcirSource source(ccir().maps.month[0], ccir().modip, 50.0);
  PathIonosphere shortPath(source, 0.0, 0.0, 0.0, 90.0, 1, 50.0, false);
  PathIonosphere longPath(source, 0.0, 0.0, 0.0, 90.0, 1, 50.0, true);
  EXPECT_NEAR(shortPath.lengthKm(), 90.0 * kKmPerDegree, 1e-6);
  EXPECT_NEAR(longPath.lengthKm(), 270.0 * kKmPerDegree, 1e-6);
  const double inDeg = 2000.0 / kKmPerDegree;
  EXPECT_NEAR(shortPath.at(2000.0).longDeg, inDeg, 1e-9);
  EXPECT_NEAR(longPath.at(2000.0).longDeg, -inDeg, 1e-9);
  EXPECT_NEAR(longPath.at(2000.0).latDeg, 0.0, 1e-9);
  // The far end of the long path is site 2.
  EXPECT_NEAR(longPath.at(longPath.lengthKm() - 1e-6).longDeg, 90.0, 1e-6);
}

TEST(CcirHourlyGrid, InterpolatedValuesMatchThePublishedMapValues) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the map grid");
  // The maps with the grid's modip at whole UTC hours, from the published
  // check table of the maps (foF2 and M(3000)F2 "with grid modip"). The grid
  // of 1.5 degrees interpolates to some 0.001 MHz rms, 0.04 MHz at worst.
  const struct {
    int month;
    int utcHour;  // 24 is 00 UTC
    double lat, lon, r12, foF2, m3000;
  } cases[] = {
      {1, 24, 51.5, -0.1, 10, 2.6969, 3.0517},    {3, 12, -33.9, 151.2, 100, 6.4102, 2.7554},
      {5, 3, -12, -77, 0, 5.4774, 3.3108},        {7, 15, 0, 0, 120, 12.4756, 2.5369},
      {12, 17, -25, 28, 100, 8.3449, 2.8176},     {12, 7, 10, -60, 5, 2.7264, 3.4086},
      {6, 12, 82.5, -62.5, 90, 4.9214, 2.7134},   {3, 4, -45, -120, 140, 8.5615, 2.7113},
      {9, 16, 30, 180, 25, 2.9166, 3.0699},
  };
  for (const auto& c : cases) {
    const CcirHourlyGrid grid = makeCcirHourlyGrid(ccir(), c.month, c.r12);
    double foF2[kGridHours + 1], m3000[kGridHours + 1];
    interpolateCcirHourlyGrid(grid, c.lat, c.lon, foF2, m3000);
    EXPECT_NEAR(foF2[c.utcHour], c.foF2, 0.02) << c.lat << " " << c.lon;
    EXPECT_NEAR(m3000[c.utcHour], c.m3000, 0.002) << c.lat << " " << c.lon;
  }
}

TEST(CcirHourlyGrid, PolesAndTheDateLineAreContinuous) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the map grid at its edges");
  const CcirHourlyGrid grid = makeCcirHourlyGrid(ccir(), 6, 100.0);
  const DirectCcirSource direct(ccir().maps.month[5], ccir().modip, 100.0);
  // Beside a pole the 4 x 4 nodes reach across it; at the date line across
  // the wrap of the columns.
  for (const auto& [lat, lon] : {std::pair{89.9, 10.0}, std::pair{-89.2, -100.0},
                                 std::pair{0.3, 179.9}, std::pair{-40.0, -179.8}}) {
    DailyMapValues exact;
    direct.valuesAt(lat, lon, exact);
    double foF2[kGridHours + 1], m3000[kGridHours + 1];
    interpolateCcirHourlyGrid(grid, lat, lon, foF2, m3000);
    for (int h = 1; h <= kGridHours; ++h) {
      EXPECT_NEAR(foF2[h], exact.foF2Mhz[h], 0.05) << lat << " " << lon << " UTC " << h;
      EXPECT_NEAR(m3000[h], exact.m3000F2[h], 0.005) << lat << " " << lon << " UTC " << h;
    }
  }
}

TEST(CcirMethod, PredictionTakesTheMapsMufAndKeepsTheDefinedRatios) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the ccir method's prediction");
  const Prediction defined =
      predict(londonNewYork(PathMethod::kDefined), shippedCoefficients());
  const Prediction ccirMethod = predict(londonNewYork(PathMethod::kCcir), shippedCoefficients());
  const CcirMonthMaps& june = ccir().maps.month[5];
  const DirectCcirSource direct(june, ccir().modip, 100.0);
  PathIonosphere shortPath(direct, 51.5, -0.12, 40.71, -74.01, 6, 100.0);
  ASSERT_GT(shortPath.lengthKm(), kReport340MinPathKm);  // 5570 km: the Report 340 rule
  int hoursApart = 0;
  for (int h = 1; h <= kHoursPerDay; ++h) {
    const HourResult& d = defined.paths[0].hours[h - 1];
    const HourResult& c = ccirMethod.paths[0].hours[h - 1];
    // The maps' MUF, interpolated in the grid to well within 1 %.
    const double maps = pathBasicMuf(shortPath, h, PathMufRule::kCcirReport340).mufMhz;
    EXPECT_NEAR(c.mufMhz, maps, 0.01 * maps) << "UTC " << h;
    // The FOT and the upper limit keep the defined model's ratio to the MUF.
    EXPECT_NEAR(c.fotMhz / c.mufMhz, d.fotMhz / d.mufMhz, 1e-12) << "UTC " << h;
    EXPECT_NEAR(c.upperLimitMhz / c.mufMhz, d.upperLimitMhz / d.mufMhz, 1e-12) << "UTC " << h;
    // The LUF is the defined one.
    EXPECT_EQ(c.lufMhz, d.lufMhz) << "UTC " << h;
    if (std::fabs(c.mufMhz / d.mufMhz - 1.0) > 0.02) ++hoursApart;
    // Sane: a transatlantic MUF of a high-activity June, 10 to 30 MHz.
    EXPECT_GT(c.mufMhz, 10.0) << "UTC " << h;
    EXPECT_LT(c.mufMhz, 30.0) << "UTC " << h;
  }
  EXPECT_GT(hoursApart, 12);
  // The long path too is the maps' (Report 340 along the long great circle).
  PathIonosphere longPath(direct, 51.5, -0.12, 40.71, -74.01, 6, 100.0, true);
  for (int h = 1; h <= kHoursPerDay; ++h) {
    const double maps = pathBasicMuf(longPath, h, PathMufRule::kCcirReport340).mufMhz;
    EXPECT_NEAR(ccirMethod.paths[1].hours[h - 1].mufMhz, maps, 0.01 * maps) << "UTC " << h;
  }
}

TEST(CcirMethod, ShortPathsFollowP533InBothVariants) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the ccir method up to 4000 km");
  // London to Rome, 1440 km: both variants are P.533-14 with its E layer.
  for (const PathMethod method : {PathMethod::kCcir, PathMethod::kCcirP533}) {
    Circuit c = londonNewYork(method);
    c.lat2 = 41.9;
    c.long2 = 12.5;
    const Prediction p = predict(c, shippedCoefficients());
    const DirectCcirSource direct(ccir().maps.month[5], ccir().modip, 100.0);
    PathIonosphere path(direct, c.lat1, c.long1, c.lat2, c.long2, 6, 100.0);
    for (int h = 1; h <= kHoursPerDay; ++h) {
      const PathMuf maps = pathBasicMuf(path, h, PathMufRule::kP533);
      const HourResult& r = p.paths[0].hours[h - 1];
      EXPECT_NEAR(r.mufMhz, maps.mufMhz, 0.01 * maps.mufMhz) << "UTC " << h;
      EXPECT_NEAR(r.eMufMhz, maps.eMufMhz, 1e-9) << "UTC " << h;
    }
  }
}

TEST(CcirMethod, TheP533VariantKeepsP533sRulesBeyondFourThousandKm) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the ccir-p533 variant");
  // London to New York (5570 km: P.533's hop rule) and London to Sydney
  // (17,000 km: its long-path rule); the ccir method differs on both.
  for (const auto& [lat2, long2] : {std::pair{40.71, -74.01}, std::pair{-33.87, 151.21}}) {
    Circuit c = londonNewYork(PathMethod::kCcirP533);
    c.lat2 = lat2;
    c.long2 = long2;
    const Prediction p533 = predict(c, shippedCoefficients());
    c.method = PathMethod::kCcir;
    const Prediction report340 = predict(c, shippedCoefficients());
    const DirectCcirSource direct(ccir().maps.month[5], ccir().modip, 100.0);
    PathIonosphere path(direct, c.lat1, c.long1, lat2, long2, 6, 100.0);
    int hoursApart = 0;
    for (int h = 1; h <= kHoursPerDay; ++h) {
      const double maps = pathBasicMuf(path, h, PathMufRule::kP533).mufMhz;
      const double got = p533.paths[0].hours[h - 1].mufMhz;
      EXPECT_NEAR(got, maps, 0.01 * maps) << lat2 << " UTC " << h;
      if (std::fabs(got / report340.paths[0].hours[h - 1].mufMhz - 1.0) > 0.02) ++hoursApart;
    }
    EXPECT_GT(hoursApart, 6) << lat2;
  }
}

TEST(CcirMethod, CoverageSweepGivesThePredictionsOfItsPoints) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the ccir method in a sweep");
  Circuit c = londonNewYork(PathMethod::kCcir);
  c.outputMode = "Map";
  c.gridLatCount = 3;
  c.gridLongCount = 4;
  const CoverageGrid grid = coverageGridOf(c);
  CoverageOptions options;
  options.threads = 2;
  std::vector<CoveragePoint> points;
  sweepCoverage(c, *shippedCoefficients().tables, grid, options, [&](const CoverageBlock& b) {
    points.insert(points.end(), b.points.begin(), b.points.end());
    return true;
  });
  ASSERT_EQ(points.size(), 12u);
  Circuit definedCircuit = c;
  definedCircuit.method = PathMethod::kDefined;
  for (std::size_t i = 0; i < points.size(); ++i) {
    Circuit at = c;
    at.lat2 = grid.rowLatDeg[i / 4];
    at.long2 = grid.colLongDeg[i % 4];
    const Prediction p = predict(at, shippedCoefficients());
    definedCircuit.lat2 = at.lat2;
    definedCircuit.long2 = at.long2;
    const Prediction d = predict(definedCircuit, shippedCoefficients());
    for (int path = 0; path < 2; ++path) {
      for (int h = 0; h < kHoursPerDay; ++h) {
        EXPECT_EQ(points[i].mufMhz[path][h], p.paths[path].hours[h].mufMhz) << i;
        EXPECT_EQ(points[i].fieldStrengthDb[path][h][1],
                  p.paths[path].hours[h].frequencies[1].fieldStrengthDb)
            << i;
        EXPECT_NE(points[i].mufMhz[path][h], d.paths[path].hours[h].mufMhz) << i;
      }
    }
  }
}

}  // namespace
}  // namespace ionhop
