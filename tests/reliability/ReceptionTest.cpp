// The reception a prediction carries: the chain from the model's field to
// the reliability, the best and the lowest reliable frequency, the receive
// gain hook, and a prediction without reception.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ionhop/AntennaPattern.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"

namespace ionhop {
namespace {

const std::filesystem::path kFixtures = IONHOP_FIXTURE_DIR;

const Coefficients& shipped() {
  static const Coefficients c = loadCoefficients(std::string(IONHOP_SOURCE_DIR) + "/data/zormuf2.dat");
  return c;
}

// London to Cairo, December, 500 W, 6 dBi; the median field.
Circuit londonCairo() {
  const CircuitReading r = readCircuitFile((kFixtures / "circuits" / "london-cairo-db90.txt").string());
  EXPECT_TRUE(r.accepted()) << r.problem;
  Circuit c = r.circuit;
  c.percentOfTime = 50;
  return c;
}

// Each frequency's figures are those of the public functions at site 2,
// from a signal within half a dB of the rounded field's.
TEST(Reception, EachFrequencyComposesTheNoiseSnrAndReliabilityFunctions) {
  Circuit c = londonCairo();
  c.reception.galacticScreening = false;
  c.reception.noiseEnvironment = NoiseEnvironment::kRural;
  c.reception.requiredSnrDbHz = 50.0;
  const Prediction p = predict(c, shipped());
  const NoiseCoefficients& noise = noiseCoefficientsOfMonth(c.month);
  int checked = 0;
  for (const PathResult& path : p.paths) {
    for (const HourResult& hour : path.hours) {
      for (const FrequencyResult& f : hour.frequencies) {
        const Reception& r = f.reception;
        ASSERT_TRUE(r.computed);
        const NoiseAtSite n = noiseAtSite(noise, manMadeNoiseLineOf(NoiseEnvironment::kRural),
                                          hour.utcHour, c.lat2, c.long2, f.freqMhz);
        EXPECT_NEAR(r.noiseDbwHz, noiseDbwHzOf(n.total.faDb), 1e-9);
        EXPECT_NEAR(r.atmosphericNoiseDbwHz, noiseDbwHzOf(n.atmospheric.faDb), 1e-9);
        EXPECT_NEAR(r.signalDbw, availableSignalPowerDbw(f.fieldStrengthDb, f.freqMhz, 0.0), 0.5 + 1e-9);
        const bool high = pathReachesHighGeomagneticLatitude(c.lat1, c.long1, path.azimuth1Deg,
                                                             path.distanceKm);
        const Snr snr = snrOf(r.signalDbw, n.total,
                              signalDayToDayDeciles(f.freqMhz / hour.mufMhz, high));
        EXPECT_NEAR(r.snrDbHz, snr.medianDbHz, 1e-9);
        EXPECT_NEAR(r.snrLowerDb, snr.lowerDb, 1e-9);
        EXPECT_NEAR(r.snrUpperDb, snr.upperDb, 1e-9);
        const double expected = f.layer == Layer::kNone ? 0.0 : basicCircuitReliability(snr, 50.0);
        EXPECT_NEAR(r.reliability, expected, 1e-12);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * 24 * 6);
}

// The best frequency has the highest reliability of the user frequencies and
// the FOT; at the lowest reliable frequency the requirement is met and 0.1
// MHz below it is not.
TEST(Reception, BestAndLowestReliableFrequencies) {
  Circuit c = londonCairo();
  c.powerKw = 10.0;
  c.reception.requiredReliability = 0.6;
  const Prediction p = predict(c, shipped());
  int hoursWithLowest = 0;
  for (const HourResult& hour : p.paths[0].hours) {
    double best = hour.reception.atFot.reliability;
    for (const FrequencyResult& f : hour.frequencies) best = std::fmax(best, f.reception.reliability);
    EXPECT_EQ(hour.reception.bestReliability, best) << hour.utcHour;
    const double lowest = hour.reception.lowestReliableFreqMhz;
    if (lowest == 0.0) continue;
    ++hoursWithLowest;
    Circuit probe = c;
    probe.freqMhz[2] = lowest - kReliableGridStepMhz;
    probe.freqMhz[3] = lowest;
    probe.freqCount = 3;
    const Prediction q = predict(probe, shipped());
    const HourResult& h = q.paths[0].hours[static_cast<std::size_t>(hour.utcHour - 1)];
    EXPECT_GE(h.frequencies[1].reception.reliability, 0.6) << hour.utcHour << " " << lowest;
    if (lowest > kReliableGridLowestMhz + 1e-9) {
      EXPECT_LT(h.frequencies[0].reception.reliability, 0.6) << hour.utcHour << " " << lowest;
    }
  }
  EXPECT_GT(hoursWithLowest, 0);
}

// Each grid frequency is the double its decimal reads as, so that JSON and CSV
// write "8.1" and not "8.100000000000001" (2.0 + 61 * 0.1).
TEST(Reception, GridFrequenciesAreTheirDecimals) {
  for (int step = 0; step <= 580; ++step) {
    const std::string tenths = std::to_string(20 + step);  // 2.0 MHz is step 0
    const std::string decimal = tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
    EXPECT_EQ(reliableGridFreqMhz(step), std::strtod(decimal.c_str(), nullptr)) << decimal;
  }
}

Circuit fixtureCircuit(const char* name) {
  const CircuitReading r = readCircuitFile((kFixtures / "circuits" / name).string());
  EXPECT_TRUE(r.accepted()) << r.problem;
  return r.circuit;
}

// The lowest reliable frequency by its definition: per path and hour, the
// first grid frequency (2.0, 2.1, ... MHz) up to the hour's upper limit whose
// reliability, predicted as a user frequency, reaches the requirement; 0 when
// none does. The grid goes through the slots eleven frequencies at a time.
std::array<std::array<double, 24>, 2> lowestReliableByScan(const Circuit& c, const Prediction& p) {
  std::array<std::array<double, 24>, 2> lowest{};
  std::array<std::array<bool, 24>, 2> done{};
  std::array<std::array<int, 24>, 2> lastStep{};
  int steps = -1;
  for (std::size_t path = 0; path < 2; ++path)
    for (std::size_t h = 0; h < 24; ++h) {
      lastStep[path][h] = static_cast<int>(std::floor(
          (p.paths[path].hours[h].upperLimitMhz - kReliableGridLowestMhz) / kReliableGridStepMhz + 1e-9));
      steps = std::max(steps, lastStep[path][h]);
    }
  constexpr int kSlots = kMaxFreqSlots - 1;
  for (int first = 0; first <= steps; first += kSlots) {
    Circuit probe = c;
    const int count = std::min(kSlots, steps - first + 1);
    for (int k = 0; k < count; ++k)
      probe.freqMhz[k + 2] = reliableGridFreqMhz(first + k);
    probe.freqCount = static_cast<std::int16_t>(count + 1);
    const Prediction q = predict(probe, shipped());
    for (std::size_t path = 0; path < 2; ++path)
      for (std::size_t h = 0; h < 24; ++h) {
        const HourResult& hour = q.paths[path].hours[h];
        for (int k = 0; k < count; ++k) {
          const FrequencyResult& f = hour.frequencies[static_cast<std::size_t>(k)];
          if (done[path][h] || first + k > lastStep[path][h]) break;
          if (f.reception.reliability >= c.reception.requiredReliability) {
            lowest[path][h] = f.freqMhz;
            done[path][h] = true;
          }
        }
      }
  }
  return lowest;
}

// The search skips parts of the grid that cannot reach the requirement; it
// finds what a scan of every grid frequency finds, with and without a reliable
// frequency, with typed antennas (bounded by their gain over frequency, with
// beams and grounds, a pattern table at either end), below and above 0.5.
TEST(Reception, LowestReliableFrequencyIsTheFirstOfTheGridThatReachesTheRequirement) {
  struct Case {
    const char* circuit;
    double powerKw;
    const char* mode;
    const char* noise;
    double requiredReliability;
    double rxGainDbi;
    AntennaType txAntenna, rxAntenna;
    GroundType ground;
    double heightM;  // of both typed antennas
    std::optional<double> txBeamDeg, rxBeamDeg;
  };
  const AntennaType iso = AntennaType::kIsotropic;
  const AntennaType pattern = AntennaType::kPattern;  // a dipole tabulated at 4, 8, 16 and 32 MHz
  const GroundType avg = GroundType::kAverage;
  const std::optional<double> noBeam;
  const Case cases[] = {
      {"london-cairo-db90.txt", 0.5, "SSB", "residential", 0.9, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 10.0, "SSB", "city", 0.6, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 0.1, "FT8", "rural", 0.99, 6.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 1.0, "CW", "-160", 0.51, -3.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 1.0, "AM", "quiet-rural", 0.3, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 1.0, "SSB", "residential", 0.0, 0.0, iso, AntennaType::kDipole,
       avg, 10.0, noBeam, noBeam},
      {"london-cairo-db90.txt", 0.4, "SSB", "rural", 0.9, 0.0, AntennaType::kDipole, AntennaType::kVertical,
       avg, 10.0, noBeam, noBeam},
      {"sydney-wellington.txt", 0.4, "SSB", "residential", 0.9, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"sydney-wellington.txt", 0.01, "WSPR", "remote", 0.95, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      {"tokyo-map-2x4.txt", 1.0, "RTTY", "rural", 0.8, 0.0, iso, iso,
       avg, 10.0, noBeam, noBeam},
      // Typed antennas with a requirement above 0.5: ranges are skipped on
      // the bound of each antenna's gain over frequency.
      {"london-cairo-db90.txt", 0.1, "FT8", "residential", 0.95, 0.0, AntennaType::kYagi3, AntennaType::kInvertedV,
       GroundType::kGood, 15.0, 140.0, 320.0},
      {"london-cairo-db90.txt", 0.05, "CW", "rural", 0.9, 3.0, AntennaType::kVertical, AntennaType::kYagi3,
       GroundType::kSea, 20.0, noBeam, 90.0},
      {"sydney-wellington.txt", 0.4, "SSB", "residential", 0.9, 0.0, AntennaType::kInvertedV, AntennaType::kDipole,
       GroundType::kPoor, 5.0, noBeam, noBeam},
      {"sydney-wellington.txt", 0.02, "WSPR", "quiet-rural", 0.99, 0.0, iso, AntennaType::kVertical,
       GroundType::kAverage, 10.0, noBeam, noBeam},
      {"tokyo-map-2x4.txt", 1.0, "RTTY", "rural", 0.8, -6.0, AntennaType::kDipole, iso,
       GroundType::kGood, 40.0, 45.0, noBeam},
      {"tokyo-map-2x4.txt", 0.5, "SSB", "city", 0.7, 0.0, pattern, AntennaType::kYagi3,
       GroundType::kAverage, 10.0, 200.0, noBeam},
      {"london-cairo-db90.txt", 0.2, "SSB", "rural", 0.9, 0.0, AntennaType::kDipole, pattern,
       GroundType::kAverage, 12.0, noBeam, noBeam},
  };
  // A pattern table: the formulas' dipole at 12 m over average ground, every
  // 5 degrees of azimuth (0 to 180) and elevation, at four frequencies.
  auto table = std::make_shared<AntennaPattern>();
  {
    Antenna dipole;
    dipole.type = AntennaType::kDipole;
    dipole.heightM = 12.0;
    table->freqMhz = {4.0, 8.0, 16.0, 32.0};
    table->azimuthCount = 37;
    table->azimuthStepDeg = 5.0;
    table->mirrored = true;
    table->elevationCount = 19;
    table->elevationStepDeg = 5.0;
    for (const double fMhz : table->freqMhz)
      for (int a = 0; a < table->azimuthCount; ++a)
        for (int e = 0; e < table->elevationCount; ++e)
          table->gainDbi.push_back(antennaGainDbi(dipole, 5.0 * e, 5.0 * a, fMhz));
  }
  int found = 0, none = 0;
  for (const Case& k : cases) {
    Circuit c = fixtureCircuit(k.circuit);
    c.outputMode = "Normal";
    c.powerKw = k.powerKw;
    ASSERT_TRUE(applyModeSetting(k.mode, c.reception));
    ASSERT_TRUE(applyNoiseSetting(k.noise, c.reception));
    c.reception.requiredReliability = k.requiredReliability;
    c.reception.rxGainDbi = k.rxGainDbi;
    for (const auto& [antenna, type] : {std::pair{&c.txAntenna, k.txAntenna}, std::pair{&c.rxAntenna, k.rxAntenna}}) {
      antenna->type = type;
      antenna->heightM = k.heightM;
      antenna->ground = k.ground;
      if (type == pattern) antenna->pattern = table;
    }
    c.txBeamDeg = k.txBeamDeg;
    c.rxBeamDeg = k.rxBeamDeg;
    const Prediction p = predict(c, shipped());
    const auto expected = lowestReliableByScan(c, p);
    for (std::size_t path = 0; path < 2; ++path)
      for (std::size_t h = 0; h < 24; ++h) {
        const double lowest = p.paths[path].hours[h].reception.lowestReliableFreqMhz;
        EXPECT_EQ(lowest, expected[path][h]) << k.circuit << " " << k.mode << " " << k.noise << " "
                                             << k.requiredReliability << " path " << path << " hour " << h + 1;
        ++(lowest > 0.0 ? found : none);
      }
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(none, 100);
}

// A coverage point's SNR and reliability with a typed receiving antenna at
// the point (and [RXGain] on top) are the point-to-point prediction's for the
// same circuit: the antenna's gain toward each frequency's mode enters both,
// and does change the figures.
TEST(Reception, CoverageWithAReceivingAntennaIsThePredictionAtEachPoint) {
  struct Case {
    AntennaType type;
    double heightM;
    GroundType ground;
    std::optional<double> beamDeg;
    double rxGainDbi;
  };
  const Case cases[] = {
      {AntennaType::kDipole, 10.0, GroundType::kAverage, std::nullopt, 0.0},
      {AntennaType::kVertical, 10.0, GroundType::kPoor, std::nullopt, 4.5},
      {AntennaType::kInvertedV, 15.0, GroundType::kGood, std::nullopt, 0.0},
      {AntennaType::kYagi3, 12.0, GroundType::kSea, 90.0, -2.0},
  };
  Circuit c = londonCairo();
  c.outputMode = "Map";
  c.gridLatCount = 3;
  c.gridLongCount = 4;
  ASSERT_TRUE(applyModeSetting("FT8", c.reception));
  ASSERT_TRUE(applyNoiseSetting("rural", c.reception));
  const CoverageGrid grid = coverageGridOf(c);
  CoverageOptions options;
  options.threads = 2;
  options.withReception = true;
  for (const Case& k : cases) {
    Circuit typed = c;
    typed.rxAntenna.type = k.type;
    typed.rxAntenna.heightM = k.heightM;
    typed.rxAntenna.ground = k.ground;
    typed.rxBeamDeg = k.beamDeg;
    typed.reception.rxGainDbi = k.rxGainDbi;
    std::vector<CoveragePoint> points;
    sweepCoverage(typed, *shipped().tables, grid, options, [&](const CoverageBlock& block) {
      points.insert(points.end(), block.points.begin(), block.points.end());
      return true;
    });
    ASSERT_EQ(points.size(), 12u);
    int gainsApplied = 0;
    for (std::size_t point = 0; point < points.size(); ++point) {
      Circuit at = typed;
      at.lat2 = grid.rowLatDeg[point / grid.colLongDeg.size()];
      at.long2 = grid.colLongDeg[point % grid.colLongDeg.size()];
      const Prediction p = predict(at, shipped());
      Circuit isotropic = at;
      isotropic.rxAntenna = Antenna{};
      isotropic.reception.rxGainDbi = 0.0;
      const Prediction q = predict(isotropic, shipped());
      for (std::size_t path = 0; path < 2; ++path)
        for (std::size_t h = 0; h < 24; ++h)
          for (std::size_t f = 0; f < p.paths[path].hours[h].frequencies.size(); ++f) {
            const FrequencyResult& r = p.paths[path].hours[h].frequencies[f];
            const std::string where = antennaTypeName(k.type) + " point " + std::to_string(point) +
                                      " path " + std::to_string(path) + " hour " + std::to_string(h + 1) +
                                      " frequency " + std::to_string(r.freqMhz);
            EXPECT_EQ(points[point].snrDbHz[path][h][f], static_cast<float>(r.reception.snrDbHz)) << where;
            EXPECT_EQ(points[point].reliability[path][h][f], static_cast<float>(r.reception.reliability))
                << where;
            if (r.layer == Layer::kNone) continue;
            const double gainDb = r.reception.snrDbHz - q.paths[path].hours[h].frequencies[f].reception.snrDbHz;
            EXPECT_NEAR(gainDb, r.rxGainDbi + k.rxGainDbi, 1e-9) << where;
            if (std::fabs(gainDb) > 0.5) ++gainsApplied;
          }
    }
    EXPECT_GT(gainsApplied, 100) << antennaTypeName(k.type);
  }
}

// The receiving antenna's gain adds to the signal and the SNR; a gain
// function is asked for every ray with the path, hour, frequency and elevation.
TEST(Reception, ReceiveGainAndItsFunction) {
  Circuit c = londonCairo();
  const Prediction isotropic = predict(c, shipped());
  c.reception.rxGainDbi = 7.5;
  const Prediction fixed = predict(c, shipped());
  int asked = 0;
  c.reception.rxGain = [&](const RxGainQuery& q) {
    ++asked;
    EXPECT_GE(q.utcHour, 1);
    EXPECT_LE(q.utcHour, 24);
    EXPECT_GT(q.fMhz, 0.0);
    return q.path == PathKind::kShort ? 3.0 : -3.0;
  };
  const Prediction byRay = predict(c, shipped());
  for (std::size_t p = 0; p < 2; ++p) {
    const FrequencyResult& a = isotropic.paths[p].hours[11].frequencies[2];
    const FrequencyResult& b = fixed.paths[p].hours[11].frequencies[2];
    const FrequencyResult& r = byRay.paths[p].hours[11].frequencies[2];
    EXPECT_NEAR(b.reception.signalDbw - a.reception.signalDbw, 7.5, 1e-9);
    EXPECT_NEAR(b.reception.snrDbHz - a.reception.snrDbHz, 7.5, 1e-9);
    EXPECT_NEAR(r.reception.signalDbw - a.reception.signalDbw, p == 0 ? 3.0 : -3.0, 1e-9);
    EXPECT_EQ(b.reception.noiseDbwHz, a.reception.noiseDbwHz);
  }
  EXPECT_GT(asked, 2 * 24 * 7);
}

TEST(Reception, NoneWhenNotAskedFor) {
  Circuit c = londonCairo();
  c.reception.enabled = false;
  const Prediction p = predict(c, shipped());
  for (const PathResult& path : p.paths)
    for (const HourResult& hour : path.hours) {
      EXPECT_FALSE(hour.atMuf.reception.computed);
      EXPECT_FALSE(hour.reception.atFot.computed);
      for (const FrequencyResult& f : hour.frequencies) EXPECT_FALSE(f.reception.computed);
    }
  // The model's own figures are the same with and without.
  c.reception.enabled = true;
  const Prediction q = predict(c, shipped());
  EXPECT_EQ(p.paths[1].hours[5].frequencies[3].fieldStrengthDb,
            q.paths[1].hours[5].frequencies[3].fieldStrengthDb);
  EXPECT_EQ(p.paths[1].hours[5].mufMhz, q.paths[1].hours[5].mufMhz);
}

// Galactic noise is screened at and below the receiver's foF2: absent at
// low frequencies at noon, present well above any foF2.
TEST(Reception, GalacticNoiseScreenedBelowTheReceiversFoF2) {
  Circuit c = londonCairo();
  c.freqMhz[2] = 2.5;
  c.freqMhz[3] = 29.0;
  c.freqCount = 3;
  const Prediction p = predict(c, shipped());
  const HourResult& noon = p.paths[0].hours[11];
  EXPECT_EQ(noon.frequencies[0].reception.galacticNoiseDbwHz, -INFINITY);
  EXPECT_TRUE(std::isfinite(noon.frequencies[1].reception.galacticNoiseDbwHz));
}

}  // namespace
}  // namespace ionhop
