// The antennas at both ends in a prediction and a coverage sweep: the
// transmitting antenna's gain toward each mode in the field strength, the
// receiving antenna's gain reported for the signal power, the beams, and the
// coverage's tabulated gains against the prediction's formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/CoefficientFileWriter.h"
#include "support/TestCircuits.h"
#include "driver/Prediction.h"
#include "ionhop/Antenna.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"

namespace ionhop {
namespace {

const CoefficientTables& testTables() { return test::fixtureTables(); }

// London to Rome-ish in June and London to Sydney-ish (a long path with F
// modes only), four user frequencies.
Circuit circuitTo(double lat2, double long2) {
  return test::circuitOf({.ssn = 80.0,
                          .lat1 = 51.5,
                          .long1 = -0.1,
                          .lat2 = lat2,
                          .long2 = long2,
                          .userFreqMhz = {5.0, 7.0, 14.0, 21.0}});
}

Antenna dipoleAt(double heightM) {
  Antenna a;
  a.type = AntennaType::kDipole;
  a.heightM = heightM;
  return a;
}

// Every frequency result of a prediction with where it came from.
template <typename Each>
void forEachResult(const Prediction& p, Each each) {
  for (std::size_t path = 0; path < 2; ++path)
    for (std::size_t h = 0; h < kHoursPerDay; ++h) {
      const HourResult& hour = p.paths[path].hours[h];
      each(p.paths[path], hour, hour.atMuf, -1);
      for (std::size_t k = 0; k < hour.frequencies.size(); ++k)
        each(p.paths[path], hour, hour.frequencies[k], static_cast<int>(k));
    }
}

TEST(AntennaPrediction, IsotropicAntennasReportTheCircuitGainAndNothingAtTheReceiver) {
  const Prediction p = predict(circuitTo(41.9, 12.5), testTables());
  int count = 0;
  forEachResult(p, [&](const PathResult&, const HourResult&, const FrequencyResult& r, int) {
    EXPECT_EQ(r.txGainDbi, 2.0);
    EXPECT_EQ(r.rxGainDbi, 0.0);
    ++count;
  });
  EXPECT_EQ(count, 2 * 24 * 5);
}

// The field strength of each slot moves by the typed antenna's gain toward
// its mode minus the circuit's gain it replaces (within the rounding of both
// fields to whole dB), and that gain is the antenna's at the mode's
// elevation and the path's bearing off the beam.
TEST(AntennaPrediction, TransmittingGainEntersTheFieldAtTheModesAngle) {
  for (const auto& site2 : {std::pair{41.9, 12.5}, std::pair{-33.9, 151.2}}) {
    SCOPED_TRACE(site2.first);
    const Circuit iso = circuitTo(site2.first, site2.second);
    Circuit typed = iso;
    typed.txAntenna = dipoleAt(10.0);
    const Prediction a = predict(iso, testTables());
    const Prediction b = predict(typed, testTables());
    int checked = 0;
    for (std::size_t path = 0; path < 2; ++path) {
      const PathResult& pa = a.paths[path];
      const PathResult& pb = b.paths[path];
      const double offBeamDeg = path == 0 ? 0.0 : 180.0;  // beam toward site 2 along the short path
      for (std::size_t h = 0; h < kHoursPerDay; ++h) {
        for (std::size_t k = 0; k < pa.hours[h].frequencies.size(); ++k) {
          const FrequencyResult& ra = pa.hours[h].frequencies[k];
          const FrequencyResult& rb = pb.hours[h].frequencies[k];
          if (rb.layer == Layer::kNone || ra.layer == Layer::kNone) continue;
          EXPECT_EQ(ra.elevationDeg, rb.elevationDeg);
          EXPECT_DOUBLE_EQ(rb.txGainDbi,
                           antennaGainDbi(typed.txAntenna, rb.elevationDeg, offBeamDeg, rb.freqMhz));
          const double moved = rb.fieldStrengthDb - ra.fieldStrengthDb;
          EXPECT_LE(std::fabs(moved - (rb.txGainDbi - 2.0)), 1.0)
              << "hour " << h + 1 << " slot " << k << " moved " << moved << " gain " << rb.txGainDbi;
          ++checked;
        }
      }
    }
    EXPECT_GT(checked, 40);
  }
}

TEST(AntennaPrediction, ReceivingGainAtTheSameAngleAndTheBearingAtSite2) {
  Circuit c = circuitTo(41.9, 12.5);
  c.rxAntenna.type = AntennaType::kVertical;
  c.rxAntenna.ground = GroundType::kSea;
  c.txAntenna = dipoleAt(15.0);
  c.txBeamDeg = 90.0;   // broadside east: the path to Rome is some 65 degrees off it
  c.rxBeamDeg = 10.0;
  const Prediction p = predict(c, testTables());
  const Prediction iso = predict(circuitTo(41.9, 12.5), testTables());
  int checked = 0;
  for (std::size_t path = 0; path < 2; ++path) {
    const PathResult& r = p.paths[path];
    for (std::size_t h = 0; h < kHoursPerDay; ++h)
      for (std::size_t k = 0; k < r.hours[h].frequencies.size(); ++k) {
        const FrequencyResult& f = r.hours[h].frequencies[k];
        if (f.layer == Layer::kNone) continue;
        EXPECT_DOUBLE_EQ(f.txGainDbi, antennaGainDbi(c.txAntenna, f.elevationDeg,
                                                     r.azimuth1Deg - 90.0, f.freqMhz));
        EXPECT_DOUBLE_EQ(f.rxGainDbi, antennaGainDbi(c.rxAntenna, f.elevationDeg,
                                                     r.azimuth2Deg - 10.0, f.freqMhz));
        ++checked;
      }
    // The receiving antenna does not change the field strength at site 2.
    for (std::size_t h = 0; h < kHoursPerDay; ++h) {
      EXPECT_EQ(r.hours[h].mufMhz, iso.paths[path].hours[h].mufMhz);
      EXPECT_EQ(r.hours[h].lufMhz, iso.paths[path].hours[h].lufMhz);
    }
  }
  EXPECT_GT(checked, 20);
  Circuit rxOnly = circuitTo(41.9, 12.5);
  rxOnly.rxAntenna = c.rxAntenna;
  EXPECT_EQ(coveragePointOf(predict(rxOnly, testTables())).fieldStrengthDb,
            coveragePointOf(iso).fieldStrengthDb);
}

// Modes leaving at or below the horizon (a negative minimum angle lets the
// long path's hops do so) get the floor at both ends, and are kept.
TEST(AntennaPrediction, BelowTheHorizonTheFloor) {
  Circuit c = circuitTo(-33.9, 151.2);
  c.minAngleDeg = -5.0;
  c.txAntenna = dipoleAt(10.0);
  c.rxAntenna = dipoleAt(10.0);
  const Prediction p = predict(c, testTables());
  int below = 0;
  forEachResult(p, [&](const PathResult&, const HourResult&, const FrequencyResult& r, int) {
    if (r.layer == Layer::kNone || r.elevationDeg > 0.0) return;
    EXPECT_EQ(r.txGainDbi, kAntennaGainFloorDbi);
    EXPECT_EQ(r.rxGainDbi, kAntennaGainFloorDbi);
    ++below;
  });
  EXPECT_GT(below, 0);
}

// The sweep tabulates the transmitting antenna's gains at the user
// frequencies; its field strengths stay within a dB of the prediction's
// (interpolation between the table's points, then rounding to whole dB).
TEST(AntennaPrediction, CoverageWithTabulatedGainsIsCloseToEachPrediction) {
  for (AntennaType type : {AntennaType::kDipole, AntennaType::kInvertedV, AntennaType::kYagi3,
                           AntennaType::kVertical}) {
    SCOPED_TRACE(antennaTypeName(type));
    Circuit c = circuitTo(0.0, 0.0);
    c.txAntenna.type = type;
    c.txAntenna.heightM = 12.0;
    c.outputMode = "Map";
    c.gridLatCount = 6;
    c.gridLongCount = 9;
    const CoverageGrid grid = coverageGridOf(c);
    std::vector<CoveragePoint> swept;
    CoverageOptions options;
    options.threads = 2;
    sweepCoverage(c, testTables(), grid, options, [&](const CoverageBlock& b) {
      swept.insert(swept.end(), b.points.begin(), b.points.end());
      return true;
    });
    ASSERT_EQ(swept.size(), 54u);
    std::size_t i = 0;
    int differing = 0;
    for (const double lat : grid.rowLatDeg)
      for (const double lon : grid.colLongDeg) {
        Circuit at = c;
        at.lat2 = lat;
        at.long2 = lon;
        const CoveragePoint expected = coveragePointOf(predict(at, testTables()));
        EXPECT_EQ(swept[i].mufMhz, expected.mufMhz);
        for (std::size_t path = 0; path < 2; ++path)
          for (std::size_t h = 0; h < kHoursPerDay; ++h)
            for (std::size_t k = 0; k < 4; ++k) {
              const int d = swept[i].fieldStrengthDb[path][h][k] - expected.fieldStrengthDb[path][h][k];
              EXPECT_LE(std::abs(d), 1) << "point " << i << " path " << path << " hour " << h + 1;
              differing += d != 0;
            }
        ++i;
      }
    // Most fields are the same whole dB.
    EXPECT_LT(differing, 54 * 2 * 24 * 4 / 20);
  }
}

}  // namespace
}  // namespace ionhop
