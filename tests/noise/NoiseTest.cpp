#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ionhop/Noise.h"
#include "noise/NoiseSpectrum.h"
#include "support/CsvTable.h"

namespace ionhop {
namespace {

// The worked examples of the P.533 implementation (ITURHFProp 14.2, P372
// 14.3), at the receiver of four circuits: its P372 library's figures to
// four decimals (the per-block rows from the same formulas on the shipped
// files, which give the library's blended figures to 0.0004 dB).
struct Example {
  const char* name;
  int month, utcHour;
  double latDeg, longDeg, fMhz;
  NoiseEnvironment environment;
  int block, nextBlock;
  double nextWeight;
  double fam1[2], fa[2], du[2], dl[2];  // block t, block t'
  double faA, duA, dlA;
  double sigmaFam, sigmaDu, sigmaDl;    // blended
  double faM, faG;
  double n, duN, dlN;                   // power sum and its deciles
};
const Example kExamples[] = {
    {"A Prague June 12 UTC", 6, 12, 50.08, 14.44, 10.1, NoiseEnvironment::kResidential, 2, 3, 0.75,
     {39.2922, 56.8043}, {30.2615, 34.4979}, {7.7980, 10.6831}, {5.6076, 6.8636},
     33.7626, 10.1212, 6.5820, 4.5171, 3.8159, 2.4625, 44.6803, 28.9006, 45.1233, 10.4757, 5.2634},
    {"A' Prague June 01 UTC", 6, 1, 50.08, 14.44, 10.1, NoiseEnvironment::kResidential, 0, 1, 0.0,
     {74.1702, 56.7047}, {41.7890, 38.4637}, {5.0842, 7.0770}, {4.7962, 7.1320},
     41.7890, 5.0842, 4.7962, 3.9988, 1.7970, 1.6404, 44.6803, 28.9006, 46.5564, 9.3232, 5.0446},
    {"B Madrid December 04 UTC", 12, 4, 40.42, -3.70, 7.1, NoiseEnvironment::kRural, 0, 1, 0.75,
     {71.7517, 65.7604}, {45.6583, 45.5669}, {6.2061, 8.1030}, {4.9579, 6.9788},
     45.5899, 7.7007, 6.5548, 3.4105, 2.1099, 2.1227, 43.6201, 32.4211, 47.8522, 8.2494, 5.5248},
    {"C Fairbanks March 20 UTC", 3, 20, 64.84, -147.72, 10.1, NoiseEnvironment::kQuietRural, 2, 3, 0.5,
     {7.5363, 17.8210}, {26.5609, 28.0908}, {8.3351, 10.2076}, {6.3045, 7.0400},
     27.3929, 9.3715, 6.6878, 4.7869, 3.4892, 2.2443, 24.8764, 28.9006, 32.1281, 7.1834, 3.5908},
};
constexpr double kFourDecimals = 0.001;

TEST(Noise, WorkedExamplesOfTheP533Implementation) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    const NoiseCoefficients& c = noiseCoefficientsOfMonth(e.month);
    const NoiseTimeBlocks t = noiseTimeBlocksOf(e.utcHour, e.longDeg);
    EXPECT_EQ(t.block, e.block);
    EXPECT_EQ(t.nextBlock, e.nextBlock);
    EXPECT_DOUBLE_EQ(t.nextWeight, e.nextWeight);
    const int blocks[2] = {e.block, e.nextBlock};
    for (int i = 0; i < 2; ++i) {
      const double fam1 = atmosphericFam1MhzDb(c, blocks[i], e.latDeg, e.longDeg);
      EXPECT_NEAR(fam1, e.fam1[i], kFourDecimals) << "block " << blocks[i];
      const AtmosphericBlockNoise b = atmosphericBlockNoise(c, blocks[i], e.latDeg, fam1, e.fMhz);
      EXPECT_NEAR(b.noise.faDb, e.fa[i], kFourDecimals) << "block " << blocks[i];
      EXPECT_NEAR(b.noise.upperDecileDb, e.du[i], kFourDecimals) << "block " << blocks[i];
      EXPECT_NEAR(b.noise.lowerDecileDb, e.dl[i], kFourDecimals) << "block " << blocks[i];
    }
    const AtmosphericBlockNoise a = atmosphericNoise(c, e.utcHour, e.latDeg, e.longDeg, e.fMhz);
    EXPECT_NEAR(a.noise.faDb, e.faA, kFourDecimals);
    EXPECT_NEAR(a.noise.upperDecileDb, e.duA, kFourDecimals);
    EXPECT_NEAR(a.noise.lowerDecileDb, e.dlA, kFourDecimals);
    EXPECT_NEAR(a.sigmaFamDb, e.sigmaFam, kFourDecimals);
    EXPECT_NEAR(a.sigmaUpperDb, e.sigmaDu, kFourDecimals);
    EXPECT_NEAR(a.sigmaLowerDb, e.sigmaDl, kFourDecimals);
    const NoiseAtSite n = noiseAtSite(c, manMadeNoiseLineOf(e.environment), e.utcHour, e.latDeg,
                                      e.longDeg, e.fMhz);
    EXPECT_NEAR(n.manMade.faDb, e.faM, kFourDecimals);
    EXPECT_NEAR(n.galactic.faDb, e.faG, kFourDecimals);
    EXPECT_NEAR(n.total.faDb, e.n, kFourDecimals);
    EXPECT_NEAR(n.total.upperDecileDb, e.duN, kFourDecimals);
    EXPECT_NEAR(n.total.lowerDecileDb, e.dlN, kFourDecimals);
  }
}

// Local time: the hour index is H - 1, the longitude's hours truncated toward zero.
TEST(Noise, LocalTimeBlocksOfTheP533Implementation) {
  struct Case {
    int utcHour;
    double longDeg;
    int localHour, block, nextBlock;
    double weight;
  } cases[] = {
      {12, -74.01, 7, 1, 2, 0.75},   // trunc(-4.93) = -4 (floor would give 6)
      {12, -3.7, 11, 2, 3, 0.75},    // trunc(-0.25) = 0
      {20, -147.72, 10, 2, 3, 0.5},  // -9
      {1, -30.0, 22, 5, 0, 0.5},     // 0 - 2 wraps below 0; block 5's next is block 0
      {24, 45.0, 2, 0, 1, 0.5},      // 23 + 3 wraps above 23
      {1, 0.0, 0, 0, 1, 0.0},        // a block's first hour: that block alone
      {4, 0.0, 3, 0, 1, 0.75},       // its last hour
      {5, 0.0, 4, 1, 2, 0.0},
      {13, 179.9, 23, 5, 0, 0.75},   // trunc(11.99) = 11
      {13, 359.0, 11, 2, 3, 0.75},   // east longitude beyond 180: 12 + 23 - 24
  };
  for (const Case& c : cases) {
    const NoiseTimeBlocks t = noiseTimeBlocksOf(c.utcHour, c.longDeg);
    EXPECT_EQ(t.localHour, c.localHour) << c.utcHour << " " << c.longDeg;
    EXPECT_EQ(t.block, c.block) << c.utcHour << " " << c.longDeg;
    EXPECT_EQ(t.nextBlock, c.nextBlock) << c.utcHour << " " << c.longDeg;
    EXPECT_DOUBLE_EQ(t.nextWeight, c.weight) << c.utcHour << " " << c.longDeg;
  }
}

// The reference table (every 37th row of 115,200: 40 places, 12 months, 24
// hours, 10 frequencies from 2 to 28 MHz), computed by the P.533
// implementation's P372 library from its own copy of the maps (the same
// numbers to the 8th digit).
TEST(Noise, ReferenceTableOfTheP372Library) {
  const test::CsvTable t(std::string(IONHOP_FIXTURE_DIR) + "/reference/snr/p372_noise_sample.csv");
  ASSERT_GT(t.size(), 3000u);
  const struct {
    const char* column;
    NoiseEnvironment environment;
  } totals[] = {{"sum_city_fa_db", NoiseEnvironment::kCity},
                {"sum_residential_fa_db", NoiseEnvironment::kResidential},
                {"sum_rural_fa_db", NoiseEnvironment::kRural},
                {"sum_quietrural_fa_db", NoiseEnvironment::kQuietRural}};
  double worstAtmosphere = 0.0, worstTotal = 0.0;
  for (std::size_t r = 0; r < t.size(); ++r) {
    const int month = static_cast<int>(t.number(r, "month"));
    const int hour = static_cast<int>(t.number(r, "utc_hour"));
    const double lat = t.number(r, "lat_deg"), lon = t.number(r, "lon_deg");
    const double f = t.number(r, "freq_mhz");
    const NoiseCoefficients& c = noiseCoefficientsOfMonth(month);
    const AtmosphericBlockNoise a = atmosphericNoise(c, hour, lat, lon, f);
    const double errors[] = {a.noise.faDb - t.number(r, "atm_fa_db"),
                             a.noise.upperDecileDb - t.number(r, "atm_du_db"),
                             a.noise.lowerDecileDb - t.number(r, "atm_dl_db"),
                             galacticNoise(f).faDb - t.number(r, "gal_fa_db")};
    for (double e : errors) worstAtmosphere = std::fmax(worstAtmosphere, std::fabs(e));
    for (const auto& total : totals) {
      const NoiseAtSite n = noiseAtSite(c, manMadeNoiseLineOf(total.environment), hour, lat, lon, f);
      worstTotal = std::fmax(worstTotal, std::fabs(n.total.faDb - t.number(r, total.column)));
    }
  }
  // The two copies of the maps give noise within 0.0004 dB; the table has four decimals.
  EXPECT_LT(worstAtmosphere, 0.002);
  EXPECT_LT(worstTotal, 0.002);
}

// P.372 Tables 1 and 2; the level at 3 MHz of each line.
TEST(Noise, ManMadeEnvironmentsAndUserLevels) {
  const struct {
    const char* name;
    double fa10MhzDb, levelAt3MhzDbwHz, upper, lower;
  } cases[] = {
      {"city", 49.1, -140.4, 11.0, 6.7},
      {"residential", 44.8, -144.7, 10.6, 5.3},
      {"rural", 39.5, -150.0, 9.2, 4.6},
      {"quiet-rural", 25.0, -164.0, 9.2, 4.6},
      {"Remote", 25.0, -164.0, 9.2, 4.6},
  };
  for (const auto& c : cases) {
    NoiseEnvironment e{};
    ASSERT_TRUE(noiseEnvironmentOfName(c.name, e)) << c.name;
    const ManMadeNoiseLine line = manMadeNoiseLineOf(e);
    EXPECT_NEAR(manMadeNoise(line, 10.0).faDb, c.fa10MhzDb, 0.05) << c.name;
    EXPECT_NEAR(manMadeLevelAt3MhzDbwHz(line), c.levelAt3MhzDbwHz, 0.05) << c.name;
    EXPECT_DOUBLE_EQ(line.upperDecileDb, c.upper) << c.name;
    EXPECT_DOUBLE_EQ(line.lowerDecileDb, c.lower) << c.name;
  }
  NoiseEnvironment e{};
  EXPECT_FALSE(noiseEnvironmentOfName("suburban", e));
  // A user level of -145 dBW/Hz at 3 MHz: 72.22 - 27.7 log f (the ITS programs' conversion).
  const ManMadeNoiseLine user = manMadeNoiseLineAt3Mhz(-145.0);
  EXPECT_NEAR(user.fa1MhzDb, 72.216, 0.001);
  EXPECT_NEAR(manMadeLevelAt3MhzDbwHz(user), -145.0, 1e-9);
  EXPECT_DOUBLE_EQ(user.upperDecileDb, 9.7);
  EXPECT_DOUBLE_EQ(user.lowerDecileDb, 6.0);
}

TEST(Noise, GalacticNoiseIsScreenedAtAndBelowTheCriticalFrequency) {
  EXPECT_NEAR(galacticNoise(7.1).faDb, 32.4211, 0.0001);
  EXPECT_NEAR(galacticNoise(7.1, 7.0).faDb, 32.4211, 0.0001);  // above foF2: heard
  EXPECT_EQ(galacticNoise(7.0, 7.0).faDb, -INFINITY);            // at foF2: screened
  const NoiseComponent none{-INFINITY, 0.0, 0.0};
  const NoiseComponent m{40.0, 10.0, 5.0}, a{30.0, 8.0, 6.0};
  const NoiseComponent withoutGalactic = totalNoise(a, m, none);
  EXPECT_NEAR(withoutGalactic.faDb, 10.0 * std::log10(1e4 + 1e3), 1e-9);
  EXPECT_TRUE(std::isfinite(withoutGalactic.upperDecileDb));
}

// The sweeps' form gives the one-site functions' figures for every hour,
// both hemispheres and frequencies beyond the decile curves' 20 MHz.
TEST(Noise, PrecomputedFormMatchesTheOneSiteFunctions) {
  const NoiseCoefficients& c = noiseCoefficientsOfMonth(10);
  const ManMadeNoiseLine line = manMadeNoiseLineOf(NoiseEnvironment::kRural);
  const double sites[][2] = {{51.5, -0.1}, {-33.9, 151.2}, {0.0, -78.5}, {-0.01, 100.0}};
  for (double f : {2.0, 7.1, 14.2, 28.5}) {
    const NoiseSpectrum spectrum = noiseSpectrumOf(c, line, f);
    for (const auto& site : sites) {
      const NoiseSiteTerms terms = noiseSiteTermsOf(c, site[0], site[1]);
      const BlockPowers blocks = blockPowersOf(terms, spectrum);
      for (int h = 1; h <= 24; ++h) {
        const NoiseAtSite slow = noiseAtSite(c, line, h, site[0], site[1], f);
        const HourNoise fast = hourNoiseOf(terms, spectrum, blocks, h, false);
        EXPECT_NEAR(fast.atmosphericFaDb, slow.atmospheric.faDb, 1e-9) << f << " " << h;
        EXPECT_NEAR(fast.total.faDb, slow.total.faDb, 1e-9) << f << " " << h;
        EXPECT_NEAR(fast.total.upperDecileDb, slow.total.upperDecileDb, 1e-9) << f << " " << h;
        EXPECT_NEAR(fast.total.lowerDecileDb, slow.total.lowerDecileDb, 1e-9) << f << " " << h;
      }
      const HourNoise screened = hourNoiseOf(terms, spectrum, blocks, 12, true);
      const NoiseAtSite slow = noiseAtSite(c, line, 12, site[0], site[1], f, f);
      EXPECT_NEAR(screened.total.faDb, slow.total.faDb, 1e-9);
    }
  }
}

}  // namespace
}  // namespace ionhop
