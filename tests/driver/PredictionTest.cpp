// predict() and the formatters on the fixture circuits: the report made from
// the prediction data and the map made from the sweep's blocks are the
// expected files of the end-to-end tests, byte for byte.
#include "driver/Prediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coverage.h"
#include "ionhop/Format.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

const std::filesystem::path kFixtures = IONHOP_FIXTURE_DIR;

const CoefficientTables& testTables() {
  static const CoefficientTables tables = [] {
    CoefficientTables t;
    const std::string path = (kFixtures / "zormuf2-test.dat").string();
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
    EXPECT_TRUE(r.ok) << r.message;
    return t;
  }();
  return tables;
}

Circuit fixtureCircuit(const std::string& name) {
  const std::string path = (kFixtures / "circuits" / name).string();
  const CircuitReading r = readCircuitFile(path);
  EXPECT_TRUE(r.accepted()) << path << ": " << r.problem;
  return r.circuit;
}

TEST(Predict, ReportOfThePredictionIsTheExpectedFile) {
  for (const char* name : {"london-cairo-db90", "sydney-wellington"}) {
    SCOPED_TRACE(name);
    const Prediction p = predict(fixtureCircuit(std::string(name) + ".txt"), testTables());
    const std::string expected =
        testing::readFile(kFixtures / "expected" / (std::string(name) + ".txt"));
    EXPECT_TRUE(formatReport(p) == expected) << formatReport(p);
  }
}

TEST(Predict, MapOfTheSweepIsTheExpectedFile) {
  const Circuit c = fixtureCircuit("tokyo-map-2x4.txt");
  std::string map = mapFileHeader(c);
  CoverageOptions options;
  options.threads = 2;
  const SweepOutcome outcome =
      sweepCoverage(c, testTables(), coverageGridOf(c), options, [&](const CoverageBlock& b) {
        for (const CoveragePoint& point : b.points) appendMapRecords(c, point, map);
        return true;
      });
  EXPECT_EQ(outcome, SweepOutcome::kCompleted);
  EXPECT_TRUE(map == testing::readFile(kFixtures / "expected" / "tokyo-map-2x4.map"));
}

// The record's figures hang together: hop counts and lengths make the path,
// the long path is the rest of the great circle, the hours are 1..24, and
// every user frequency of the circuit has its result in circuit order.
TEST(Predict, PathsHoursAndFrequencies) {
  const Circuit c = fixtureCircuit("london-cairo-db90.txt");
  const Prediction p = predict(c, testTables());
  const PathResult& shortPath = p.paths[0];
  const PathResult& longPath = p.paths[1];
  EXPECT_EQ(shortPath.kind, PathKind::kShort);
  EXPECT_EQ(longPath.kind, PathKind::kLong);
  EXPECT_NEAR(shortPath.distanceKm + longPath.distanceKm, 2.0 * 3.141592653589793 * 6371.2,
              1e-6);
  for (const PathResult* path : {&shortPath, &longPath}) {
    EXPECT_NEAR(path->fHopCount * path->fHopKm, path->distanceKm, 1e-6);
    EXPECT_NEAR(path->eHopCount * path->eHopKm, path->distanceKm, 1e-6);
    for (int h = 1; h <= kHoursPerDay; ++h) {
      const HourResult& hour = path->hours[static_cast<std::size_t>(h - 1)];
      EXPECT_EQ(hour.utcHour, h);
      EXPECT_EQ(hour.atMuf.freqMhz, hour.mufMhz);
      ASSERT_EQ(hour.frequencies.size(), static_cast<std::size_t>(userFrequencyCount(c)));
      for (std::size_t k = 0; k < hour.frequencies.size(); ++k)
        EXPECT_EQ(hour.frequencies[k].freqMhz, c.freqMhz[k + 2]);
    }
  }
  // Azimuths of the long path point the other way round the earth.
  EXPECT_NEAR(std::fmod(shortPath.azimuth1Deg + 180.0, 360.0), longPath.azimuth1Deg, 1e-9);
}

// Site 2 on a pole is predicted 0.01 degrees off it, and the prediction says so.
TEST(Predict, CircuitAsPredicted) {
  Circuit c = fixtureCircuit("sydney-wellington.txt");
  c.lat2 = -90.0;
  const Prediction p = predict(c, testTables());
  EXPECT_EQ(p.circuit.lat2, -89.99);
  EXPECT_EQ(p.circuit.freqMhz[1], 0.0);
}

TEST(Predict, CoefficientsWithoutTablesAreRefused) {
  const Coefficients none;
  EXPECT_THROW(predict(fixtureCircuit("sydney-wellington.txt"), none), std::invalid_argument);
}

}  // namespace
}  // namespace ionhop
