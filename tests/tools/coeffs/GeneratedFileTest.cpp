#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "AccuracyReport.h"
#include "CcirData.h"
#include "CoefficientGeneration.h"
#include "FoF2Fit.h"
#include "PathMufGeneration.h"
#include "PathMufReport.h"
#include "ScratchPath.h"
#include "coefficients/CoefficientFile.h"
#include "coefficients/UnpackCoefficient.h"
#include "muf/F2LayerParams.h"

// The committed coefficient files, data/zormuf2-maps.dat (fitted to the
// longitude means of the maps) and data/zormuf2.dat (refitted to the maps'
// path MUF): that they load and are sane, that the tool makes both again
// byte for byte from the public maps, that the model with the first meets
// the accuracy targets against the longitude means, and with the second the
// bias target on the held-out paths.
namespace ionhop::coeffs {
namespace {

const std::string kCommittedFile = IONHOP_COEFFICIENT_FILE;
const std::string kCommittedMapsFile = IONHOP_MAPS_COEFFICIENT_FILE;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expectLoadsAndHoldsUnsaturatedBytes(const std::string& file) {
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(file.c_str(), t);
  ASSERT_TRUE(r.ok) << r.message;
  // No packed byte of either hemisphere sits at either end of a byte (0 or
  // 255): the fit keeps them within kByteMin..kByteMax.
  const auto expectUnsaturated = [](std::int16_t word, int hemisphere) {
    const int byte = unpackCoefficient(word, hemisphere);
    EXPECT_GE(byte, kByteMin) << "word " << word << " hemisphere " << hemisphere;
    EXPECT_LE(byte, kByteMax) << "word " << word << " hemisphere " << hemisphere;
  };
  for (int hemisphere : {kNorthernHemisphere, kSouthernHemisphere}) {
    for (int j = 1; j <= 2; ++j) {
      for (int S = 1; S <= 4; ++S) {
        expectUnsaturated(t.foF2PolarTable[S][j], hemisphere);
        for (int H = 1; H <= 24; ++H)
          for (int b = 1; b <= 4; ++b) expectUnsaturated(t.foF2HourTable[H][S][j][b], hemisphere);
      }
      for (int m = 1; m <= 12; ++m)
        for (int b = 1; b <= 10; ++b) expectUnsaturated(t.foF2MonthTable[m][b][j], hemisphere);
    }
  }
  // The model with it gives values of the right kind: foF2 of 1 to 20 MHz,
  // M(3000)F2 of 2 to 4.5, an FOT ratio of 1 to 1.7 (0.96 / decile factors of
  // 0.6 to 0.92), at places from pole to pole and every hour.
  for (double lat : {-85.0, -50.0, -20.0, 0.0, 15.0, 45.0, 70.0, 89.0})
    for (double lon : {-150.0, -60.0, 0.0, 100.0})
      for (int month : {1, 4, 7, 10})
        for (double r12 : {0.0, 100.0})
          for (int utc = 1; utc <= 24; ++utc) {
            const F2LayerParams p = computeF2LayerParamsAt(t, month, r12, lat, lon, utc);
            const struct {
              const char* name;
              double value, low, high;
            } ranges[] = {
                {"foF2 (MHz)", p.foF2Mhz, 1.0, 20.0},
                {"M(3000)F2", p.m3000F2Value, 2.0, 4.5},
                {"FOT ratio", p.foF2Mhz / p.foF2ReducedMhz * 0.96, 1.0, 1.7},
            };
            for (const auto& r : ranges) {
              ASSERT_GT(r.value, r.low) << r.name << " at " << lat << " " << lon << " month "
                                        << month << " R " << r12 << " UTC " << utc;
              ASSERT_LT(r.value, r.high) << r.name << " at " << lat << " " << lon << " month "
                                         << month << " R " << r12 << " UTC " << utc;
            }
          }
}

TEST(CommittedCoefficientFile, LoadsAndHoldsUnsaturatedBytes) {
  for (const std::string& file : {kCommittedFile, kCommittedMapsFile}) {
    SCOPED_TRACE(file);
    expectLoadsAndHoldsUnsaturatedBytes(file);
  }
}

TEST(CommittedCoefficientFile, PathMufFileSharesTheMapsFilesM3000AndFotTables) {
  // The path-MUF fit refits the foF2 tables alone.
  CoefficientTables paths, maps;
  ASSERT_TRUE(loadCoefficients(kCommittedFile.c_str(), paths).ok);
  ASSERT_TRUE(loadCoefficients(kCommittedMapsFile.c_str(), maps).ok);
  EXPECT_EQ(std::memcmp(paths.m3000HourTable, maps.m3000HourTable, sizeof maps.m3000HourTable),
            0);
  EXPECT_EQ(std::memcmp(paths.m3000NoonTable, maps.m3000NoonTable, sizeof maps.m3000NoonTable),
            0);
  EXPECT_EQ(std::memcmp(paths.fotRatioTable, maps.fotRatioTable, sizeof maps.fotRatioTable), 0);
  EXPECT_NE(std::memcmp(paths.foF2HourTable, maps.foF2HourTable, sizeof maps.foF2HourTable), 0);
}
TEST(CommittedCoefficientFile, ToolRegeneratesBothFilesByteForByte) {
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the byte-for-byte regeneration of the coefficient files");
  const std::string maps = scratchPath("ionhop_coeffs_regenerated_maps.dat");
  const std::string paths = scratchPath("ionhop_coeffs_regenerated_paths.dat");
  const std::string log = scratchPath("ionhop_coeffs_regenerated.log");
  const std::string command = std::string("\"") + IONHOP_COEFFS_BINARY + "\" \"" + ccirDataDir() +
                              "\" \"" + maps + "\" \"" + paths + "\" > \"" + log + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << fileBytes(log);
  const struct {
    std::string regenerated, committed;
  } files[] = {{fileBytes(maps), fileBytes(kCommittedMapsFile)},
               {fileBytes(paths), fileBytes(kCommittedFile)}};
  for (const std::string& f : {maps, paths, log}) std::filesystem::remove(f);
  for (const auto& f : files) {
    EXPECT_FALSE(f.committed.empty());
    EXPECT_TRUE(f.regenerated == f.committed)
        << "a committed coefficient file differs from what ionhop-coeffs makes from "
        << ccirDataDir();
  }
  EXPECT_NE(files[0].committed, files[1].committed);
}

// The inputs read once and the tables generated once for the tests below.
struct Generation {
  CoefficientInputs inputs;
  GeneratedCoefficients generated;
};

const Generation& generation() {
  static const std::unique_ptr<Generation> g = [] {
    auto made = std::make_unique<Generation>();
    EXPECT_EQ(readCoefficientInputs(ccirDataDir(), FoF2MapSet::ccir, made->inputs), "");
    EXPECT_EQ(generateCoefficients(made->inputs, made->generated), "");
    return made;
  }();
  return *g;
}

TEST(CommittedCoefficientFile, PuttingFoF2IntoBytesCostsLittle) {
  // The scale of base and monthly factor is chosen so that neither saturates
  // and rounding to bytes costs little: at most 0.1 percentage point of rms
  // relative error over the real-valued fit, in every hemisphere and level.
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the cost of rounding the foF2 tables to bytes");
  constexpr double kMostRoundingCost = 0.001;
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const FoF2LevelFit& f = generation().generated.foF2.level[h][level];
      // The fit holds every byte to kByteMin..kByteMax; what can fail is
      // finding a split that needs no byte held there.
      EXPECT_TRUE(f.fitsInBytes) << "hemisphere " << h << " level " << level;
      EXPECT_GE(f.rmsRelativeRounded, f.rmsRelativeContinuous - 1e-4)
          << "hemisphere " << h << " level " << level;
      EXPECT_LE(f.rmsRelativeRounded - f.rmsRelativeContinuous, kMostRoundingCost)
          << "hemisphere " << h << " level " << level;
    }
}

TEST(CommittedCoefficientFile, MeetsTheTargetsAgainstTheLongitudeMeans) {
  // Targets: rms relative error at most 5 % for foF2 and 3 % for M(3000)F2,
  // at sunspot numbers 0 and 100 and in both hemispheres (geomagnetic for
  // foF2, geographic for M(3000)F2), the committed file evaluated with the
  // project's model against the longitude means of the CCIR maps.
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the accuracy targets of data/zormuf2-maps.dat");
  constexpr double kFoF2RmsTarget = 0.05;
  constexpr double kM3000RmsTarget = 0.03;
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(kCommittedMapsFile.c_str(), t);
  ASSERT_TRUE(r.ok) << r.message;
  const GeneratedCoefficients& g = generation().generated;
  const auto accuracy =
      std::make_unique<FittedAccuracy>(fittedAccuracy(t, *g.foF2Means, *g.m3000Means));
  long m3000Count = 0;
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const ErrorStats& foF2 = accuracy->foF2[h][level][kAllLatitudes];
      const ErrorStats& m3000 = accuracy->m3000[h][level][kAllLatitudes];
      // Every hour, month and geomagnetic latitude 0..90 of the hemisphere is in the figure.
      EXPECT_EQ(foF2.count, 24 * 12 * (kGeomagLatSteps + 1));
      EXPECT_GT(m3000.count, 0);
      m3000Count = m3000Count + m3000.count;
      EXPECT_LE(foF2.rms(), kFoF2RmsTarget) << "hemisphere " << h << " level " << level;
      EXPECT_LE(m3000.rms(), kM3000RmsTarget) << "hemisphere " << h << " level " << level;
    }
  // Both hemispheres together hold every geographic latitude, at both levels.
  EXPECT_EQ(m3000Count, 2 * 24 * 12 * (kGeoLatSteps + 1));
}

TEST(CommittedCoefficientFile, TargetCheckCatchesAFileOfTheWrongMonths) {
  // The same check on tables whose foF2 months are shifted by six (the
  // hemispheres' seasons swapped) must miss the foF2 target: the figures
  // above are not met by any table of the right kind.
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the sensitivity of the target check");
  const GeneratedCoefficients& g = generation().generated;
  CoefficientTables t = g.tables;
  for (int m = 1; m <= 12; ++m)
    for (int b = 1; b <= 10; ++b)
      for (int j = 1; j <= 2; ++j)
        t.foF2MonthTable[m][b][j] = g.tables.foF2MonthTable[(m + 5) % 12 + 1][b][j];
  const auto accuracy =
      std::make_unique<FittedAccuracy>(fittedAccuracy(t, *g.foF2Means, *g.m3000Means));
  EXPECT_GT(accuracy->foF2[0][0][kAllLatitudes].rms(), 0.05);
}

TEST(CommittedCoefficientFile, PathMufFileMeetsTheBiasTargetOnHeldOutPaths) {
  // Target: the mean of model / target - 1 within +-2 % on the held-out paths
  // of the corpus, overall and in every class of path, the model's own path
  // MUF with data/zormuf2.dat against the maps' path MUF; and no worse a
  // median than the map-mean file's. The longitude means of foF2 are still
  // met within 6 % rms (the map-mean file: 5 %).
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the held-out figures of data/zormuf2.dat");
  constexpr double kBiasTarget = 0.02;
  constexpr double kMedianSlack = 0.002;
  constexpr double kFoF2RmsBound = 0.06;
  CoefficientTables paths, maps;
  ASSERT_TRUE(loadCoefficients(kCommittedFile.c_str(), paths).ok);
  ASSERT_TRUE(loadCoefficients(kCommittedMapsFile.c_str(), maps).ok);
  const Generation& g = generation();
  const std::vector<PreparedPath> corpus = preparePaths(
      drawPathCorpus(kCorpusPaths, kCorpusSeed), *g.inputs.maps, g.inputs.modip);
  const PathAgreementByClass withPaths = heldOutAgreement(paths, corpus);
  const PathAgreementByClass withMaps = heldOutAgreement(maps, corpus);
  for (int c = 0; c < kPathClasses; ++c) {
    EXPECT_GT(withPaths.byClass[c].hours, 1000) << pathClassName(c);
    EXPECT_LE(std::fabs(withPaths.byClass[c].bias), kBiasTarget) << pathClassName(c);
  }
  const PathAgreement& all = withPaths.byClass[kAllPaths];
  EXPECT_LT(std::fabs(all.bias), std::fabs(withMaps.byClass[kAllPaths].bias));
  EXPECT_LE(all.medianAbs, withMaps.byClass[kAllPaths].medianAbs + kMedianSlack);

  const auto accuracy = std::make_unique<FittedAccuracy>(
      fittedAccuracy(paths, *g.generated.foF2Means, *g.generated.m3000Means));
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level)
      EXPECT_LE(accuracy->foF2[h][level][kAllLatitudes].rms(), kFoF2RmsBound)
          << "hemisphere " << h << " level " << level;
}

}  // namespace
}  // namespace ionhop::coeffs
