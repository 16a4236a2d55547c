#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "ionhop/Reliability.h"
#include "support/CsvTable.h"

namespace ionhop {
namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

// Initial great-circle bearing (deg, 0..360) from site 1 to site 2.
double bearingDeg(double lat1, double long1, double lat2, double long2) {
  const double p1 = lat1 * kDegToRad, p2 = lat2 * kDegToRad, dl = (long2 - long1) * kDegToRad;
  const double b = std::atan2(std::sin(dl) * std::cos(p2),
                              std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
  return std::fmod(b / kDegToRad + 360.0, 360.0);
}

// The worked examples of the P.533 implementation (ITURHFProp 14.2): its
// printed signal power and the noise of its P372 library, SNR in 3000 Hz
// against 10 dB in 3000 Hz; the SNR deciles, SNR90 and BCR it printed
// (to 0.01), and the normal reliability on the same SNR and deciles.
struct Example {
  const char* name;
  double txLat, txLong, rxLat, rxLong, distanceKm;
  double fOverBmuf;
  double prDbw, n, duN, dlN;
  double snr3000, duSn, dlSn, snr90, bcrPct, rel;
};
const Example kExamples[] = {
    {"A London-Prague 12 UTC", 51.50, -0.12, 50.08, 14.44, 1033.80, 10.1 / 14.79,
     -103.72, 45.1233, 10.4757, 5.2634, 20.3855, 9.4182, 15.4189, 4.9667, 82.1977, 0.8056},
    {"A' above the MUF", 51.50, -0.12, 50.08, 14.44, 1033.80, 10.1 / 9.35,
     -112.39, 46.5564, 9.3232, 5.0446, 10.2824, 13.9445, 17.8863, -7.6040, 51.2434, 0.5080},
    {"B Washington-Madrid", 38.90, -77.04, 40.42, -3.70, 6088.88, 7.1 / 11.34,
     -108.63, 47.8522, 8.2494, 5.5248, 12.7466, 9.5668, 14.0019, -1.2553, 63.1191, 0.5991},
    {"C Tromso-Fairbanks", 69.65, 18.96, 64.84, -147.72, 5024.87, 10.1 / 12.87,
     -119.57, 32.1281, 7.1834, 3.5908, 17.5307, 10.9039, 15.3819, 2.1488, 76.2936, 0.7347},
};
constexpr double kBandwidthHz = 3000.0;
constexpr double kRequiredSnr3000 = 10.0;

TEST(Reliability, WorkedExamplesOfTheP533Implementation) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    const double azimuth = bearingDeg(e.txLat, e.txLong, e.rxLat, e.rxLong);
    const bool high = pathReachesHighGeomagneticLatitude(e.txLat, e.txLong, azimuth, e.distanceKm);
    EXPECT_EQ(high, pathReachesHighGeomagneticLatitude(e.txLat, e.txLong, azimuth, e.distanceKm,
                                                       HighLatitudeRule::kP533ThreePoints));
    const Snr snr = snrOf(e.prDbw, {e.n, e.duN, e.dlN}, signalDayToDayDeciles(e.fOverBmuf, high));
    EXPECT_NEAR(snrInBandwidthDb(snr.medianDbHz, kBandwidthHz), e.snr3000, 0.001);
    EXPECT_NEAR(snr.upperDb, e.duSn, 0.001);
    EXPECT_NEAR(snr.lowerDb, e.dlSn, 0.001);
    EXPECT_NEAR(snrInBandwidthDb(snr.medianDbHz - snr.lowerDb, kBandwidthHz), e.snr90, 0.001);
    const double required = kRequiredSnr3000 + 10.0 * std::log10(kBandwidthHz);
    EXPECT_NEAR(100.0 * basicCircuitReliability(snr, required), e.bcrPct, 0.001);
    EXPECT_NEAR(normalCircuitReliability(snr, required), e.rel, 0.0005);
  }
}

// Signal power: circuit A's field 23.56 dB(1 uV/m) at 10.1 MHz gives the printed -103.72 dBW.
TEST(Reliability, AvailableSignalPower) {
  EXPECT_NEAR(availableSignalPowerDbw(23.56, 10.1, 0.0), -103.72, 0.01);
  EXPECT_NEAR(availableSignalPowerDbw(23.56, 10.1, 6.0), -97.72, 0.01);
  // The isotropic antenna's constant: 20 log(300) - 120 - 10 log(480 pi^2) = -107.21, taken as -107.2.
  const double pi = 3.141592653589793;
  EXPECT_NEAR(availableSignalPowerDbw(0.0, 1.0, 0.0),
              20.0 * std::log10(300.0) - 120.0 - 10.0 * std::log10(480.0 * pi * pi), 0.02);
}

// The hyperbola through the deciles (x = SNR - required, deciles 9 up and 15 down).
TEST(Reliability, BasicCircuitReliabilityShape) {
  const Snr s{50.0, 9.0, 15.0};
  const struct {
    double x, expected;
  } cases[] = {
      {0.0, 0.50},  {15.0, 0.90},  {-9.0, 0.10}, {25.0, 1.00}, {40.0, 1.00},
      {-15.0, 0.0}, {-30.0, 0.0}, {7.5, 1.30 - 0.80 / 1.5},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(basicCircuitReliability(s, s.medianDbHz - c.x), c.expected, 1e-12) << c.x;
  // The normal form agrees at the three decile points (its divisor is 1.28, not 1.2816).
  for (double x : {0.0, 15.0, -9.0})
    EXPECT_NEAR(normalCircuitReliability(s, s.medianDbHz - x), basicCircuitReliability(s, s.medianDbHz - x),
                0.001) << x;
  EXPECT_NEAR(normalCircuitReliability(s, s.medianDbHz - 7.5), 0.7389, 0.0005);  // 76.7 vs 73.9
  EXPECT_GT(normalCircuitReliability(s, s.medianDbHz - 25.0), 0.98);
  EXPECT_LT(normalCircuitReliability(s, s.medianDbHz - 25.0), 1.0);
}

// A bandwidth converted on both sides leaves the reliability unchanged.
TEST(Reliability, BandwidthCancelsWhenTheRequirementIsConverted) {
  const Snr s{52.0, 9.0, 15.0};
  const double requiredDbHz = 45.0;
  const double bcr = basicCircuitReliability(s, requiredDbHz);
  for (double b : {1.0, 50.0, 2500.0, 10000.0}) {
    const Snr inBandwidth{snrInBandwidthDb(s.medianDbHz, b), s.upperDb, s.lowerDb};
    EXPECT_NEAR(basicCircuitReliability(inBandwidth, snrInBandwidthDb(requiredDbHz, b)), bcr, 1e-12);
  }
}

// P.842 Table 2 at the edges of its rows (upper ends included).
TEST(Reliability, DayToDayDecilesByRow) {
  const struct {
    double ratio;
    bool high;
    double upper, lower;
  } cases[] = {
      {0.5, false, 6, 8},   {0.8, false, 6, 8},    {0.8001, false, 8, 12}, {1.0, false, 8, 12},
      {1.0001, false, 12, 13}, {1.4, false, 13, 10}, {2.0, false, 9, 8},    {3.0, false, 8, 7},
      {4.0, false, 7, 6},   {4.5, false, 7, 5},    {0.8, true, 9, 11},     {1.0, true, 11, 16},
      {1.1, true, 12, 17},  {9.0, true, 7, 7},
  };
  for (const auto& c : cases) {
    const SignalDeciles d = signalDayToDayDeciles(c.ratio, c.high);
    EXPECT_EQ(d.upperDb, c.upper) << c.ratio << " " << c.high;
    EXPECT_EQ(d.lowerDb, c.lower) << c.ratio << " " << c.high;
  }
}

// Which paths get the 60-degree row under each rule.
TEST(Reliability, HighGeomagneticLatitudePaths) {
  const struct {
    const char* name;
    double lat1, long1, lat2, long2, km;
    bool sampled, threePoints;
  } cases[] = {
      {"Tromso-Fairbanks", 69.65, 18.96, 64.84, -147.72, 5024.87, true, true},
      {"Washington-Madrid", 38.90, -77.04, 40.42, -3.70, 6088.88, false, false},
      {"Nuuk-Reykjavik, 1430 km: too short", 64.18, -51.72, 64.15, -21.94, 1430.0, false, false},
      // Southern: the P.533 implementation tests +60 only.
      {"Neumayer-Vladivostok", -70.67, -8.27, 43.12, 131.89, 16249.0, true, false},
  };
  for (const auto& c : cases) {
    const double az = bearingDeg(c.lat1, c.long1, c.lat2, c.long2);
    EXPECT_EQ(pathReachesHighGeomagneticLatitude(c.lat1, c.long1, az, c.km), c.sampled) << c.name;
    EXPECT_EQ(pathReachesHighGeomagneticLatitude(c.lat1, c.long1, az, c.km,
                                                 HighLatitudeRule::kP533ThreePoints),
              c.threePoints)
        << c.name;
  }
  EXPECT_NEAR(decileGeomagneticLatitudeDeg(78.5, -68.2), 90.0, 1e-9);
  EXPECT_NEAR(decileGeomagneticLatitudeDeg(-78.5, 111.8), -90.0, 1e-9);
}

// Thresholds published in 2500 Hz, in dB-Hz and in another bandwidth.
TEST(Reliability, ModePresets) {
  const struct {
    const char* name;
    double dbHz, bandwidthHz;
  } cases[] = {
      {"FT8", 12.979, 50.0}, {"ft4", 16.479, 83.3}, {"WSPR", 2.979, 5.9}, {"PSK31", 26.979, 31.0},
      {"SSB", 45.0, 2500.0}, {"CW", 24.0, 500.0},   {"AM", 67.0, 10000.0}, {"RTTY", 26.0, 250.0},
  };
  for (const auto& c : cases) {
    const ModePreset* p = findModePreset(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_NEAR(requiredSnrDbHzOf(*p), c.dbHz, 0.001) << c.name;
    EXPECT_EQ(p->bandwidthHz, c.bandwidthHz) << c.name;
    EXPECT_FALSE(p->source.empty()) << c.name;
  }
  // FT8's -21 dB in 2500 Hz is -21.79 dB in 3000 Hz.
  EXPECT_NEAR(snrInBandwidthDb(requiredSnrDbHzOf(*findModePreset("FT8")), 3000.0), -21.79, 0.005);
  EXPECT_EQ(findModePreset("OLIVIA"), nullptr);
  EXPECT_EQ(defaultModePreset().name, "SSB");
}

// ITURHFProp's rows for 20 circuits x 24 hours x 8 frequencies (100 W,
// isotropic antennas, residential noise, 45 dB-Hz required): from its field
// strength, Ionhop's signal power, noise, SNR and reliability against its
// printed ones (two decimals). With the P.533 implementation's three-point
// rule for the 60-degree row every row agrees; Ionhop's own rule differs on
// the circuits named below.
TEST(Reliability, ReferenceRowsOfTheP533Implementation) {
  const std::string folder = std::string(IONHOP_FIXTURE_DIR) + "/reference/snr/";
  const test::CsvTable circuits(folder + "circuits.csv");
  const test::CsvTable rows(folder + "iturhfprop.csv");
  ASSERT_EQ(rows.size(), 3840u);
  struct Site {
    double txLat, txLong, rxLat, rxLong;
    int month;
  };
  std::map<std::string, Site> sites;
  for (std::size_t i = 0; i < circuits.size(); ++i)
    sites[circuits.text(i, "circuit")] = {circuits.number(i, "tx_lat"), circuits.number(i, "tx_lon"),
                                          circuits.number(i, "rx_lat"), circuits.number(i, "rx_lon"),
                                          static_cast<int>(circuits.number(i, "month"))};
  const ManMadeNoiseLine residential = manMadeNoiseLineOf(NoiseEnvironment::kResidential);
  const double required = 45.0;
  double worstNoise = 0, worstSnr = 0, worstDecile = 0, worstBcr = 0;
  std::set<std::string> rulesDiffer;
  int ambiguousRows = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Site& s = sites.at(rows.text(r, "circuit"));
    const int hour = static_cast<int>(rows.number(r, "utc_hour"));
    const double f = rows.number(r, "freq_mhz");
    const double km = rows.number(r, "distance_km");
    const double azimuth = bearingDeg(s.txLat, s.txLong, s.rxLat, s.rxLong);
    const NoiseAtSite noise = noiseAtSite(noiseCoefficientsOfMonth(s.month), residential, hour,
                                          s.rxLat, s.rxLong, f);
    const bool high = pathReachesHighGeomagneticLatitude(s.txLat, s.txLong, azimuth, km,
                                                         HighLatitudeRule::kP533ThreePoints);
    if (high != pathReachesHighGeomagneticLatitude(s.txLat, s.txLong, azimuth, km))
      rulesDiffer.insert(rows.text(r, "circuit"));
    // The basic MUF is printed to 0.01 MHz: a ratio that falls on a row's
    // end in print may lie beyond it in the program.
    const double ratio = f / rows.number(r, "bmuf_mhz");
    if (std::fabs(ratio - std::round(ratio * 10.0) / 10.0) < 0.001 && ratio > 0.75 && ratio < 2.05) {
      ++ambiguousRows;
      continue;
    }
    const double signal = availableSignalPowerDbw(rows.number(r, "e_dbu"), f, 0.0);
    const Snr snr = snrOf(signal, noise.total,
                          signalDayToDayDeciles(ratio, high));
    worstNoise = std::fmax(worstNoise, std::fabs(noiseDbwHzOf(noise.total.faDb) -
                                                 rows.number(r, "noise_dbw_hz")));
    worstSnr = std::fmax(worstSnr, std::fabs(snr.medianDbHz - rows.number(r, "snr_dbhz")));
    worstDecile = std::fmax(worstDecile, std::fabs(snr.upperDb - rows.number(r, "snr_du_db")));
    worstDecile = std::fmax(worstDecile, std::fabs(snr.lowerDb - rows.number(r, "snr_dl_db")));
    worstBcr = std::fmax(worstBcr, std::fabs(100.0 * basicCircuitReliability(snr, required) -
                                             rows.number(r, "bcr_pct")));
  }
  // Printed to two decimals; the field's rounding moves the SNR by up to 0.005 more.
  EXPECT_LT(worstNoise, 0.02);
  EXPECT_LT(worstSnr, 0.03);
  EXPECT_LT(worstDecile, 0.02);
  EXPECT_LT(worstBcr, 0.1);
  EXPECT_EQ(rulesDiffer, (std::set<std::string>{"n39"}));
  EXPECT_LT(ambiguousRows, 60);  // 44 of the 3840 rows
}

}  // namespace
}  // namespace ionhop
