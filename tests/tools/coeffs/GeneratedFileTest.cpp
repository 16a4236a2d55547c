#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "AccuracyReport.h"
#include "CoefficientGeneration.h"
#include "FoF2Fit.h"
#include "ScratchPath.h"
#include "coefficients/CoefficientFile.h"
#include "coefficients/UnpackCoefficient.h"
#include "muf/F2LayerParams.h"

// The committed coefficient file data/zormuf2.dat: that it loads and is sane,
// that the tool makes it again byte for byte from the public maps, and that
// the model with it meets the accuracy targets against the longitude means
// it was fitted to.
namespace ionhop::coeffs {
namespace {

const std::string kCcirDir = IONHOP_CCIR_DIR;
const std::string kCommittedFile = IONHOP_COEFFICIENT_FILE;

bool haveCcirData() { return std::filesystem::exists(kCcirDir + "/ccir11.asc"); }

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CommittedCoefficientFile, LoadsAndHoldsUnsaturatedBytes) {
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(kCommittedFile.c_str(), t);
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
            ASSERT_GT(p.foF2Mhz, 1.0) << lat << " " << lon << " " << month << " " << utc;
            ASSERT_LT(p.foF2Mhz, 20.0) << lat << " " << lon << " " << month << " " << utc;
            ASSERT_GT(p.m3000F2Value, 2.0) << lat << " " << lon << " " << month << " " << utc;
            ASSERT_LT(p.m3000F2Value, 4.5) << lat << " " << lon << " " << month << " " << utc;
            const double ratio = p.foF2Mhz / p.foF2ReducedMhz * 0.96;
            ASSERT_GT(ratio, 1.0) << lat << " " << lon << " " << month << " " << utc;
            ASSERT_LT(ratio, 1.7) << lat << " " << lon << " " << month << " " << utc;
          }
}

TEST(CommittedCoefficientFile, ToolRegeneratesItByteForByte) {
  if (!haveCcirData()) {
    GTEST_SKIP() << "CCIR maps not found in " << kCcirDir
                 << " (the shared data directory beside the source tree); cannot regenerate";
  }
  const std::string out = scratchPath("ionhop_coeffs_regenerated.dat");
  const std::string log = scratchPath("ionhop_coeffs_regenerated.log");
  const std::string command = std::string("\"") + IONHOP_COEFFS_BINARY + "\" \"" + kCcirDir +
                              "\" \"" + out + "\" > \"" + log + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << fileBytes(log);
  const std::string regenerated = fileBytes(out);
  const std::string committed = fileBytes(kCommittedFile);
  std::filesystem::remove(out);
  std::filesystem::remove(log);
  EXPECT_FALSE(committed.empty());
  EXPECT_TRUE(regenerated == committed)
      << "data/zormuf2.dat differs from what ionhop-coeffs makes from " << kCcirDir;
}

TEST(CommittedCoefficientFile, MeetsTheTargetsAgainstTheLongitudeMeans) {
  // Targets: rms relative error at most 5 % for foF2 and 3 % for M(3000)F2,
  // at both sunspot levels and in both hemispheres, evaluated with the
  // project's model against the longitude means of the CCIR maps.
  if (!haveCcirData()) {
    GTEST_SKIP() << "CCIR maps not found in " << kCcirDir
                 << " (the shared data directory beside the source tree); cannot check targets";
  }
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(kCommittedFile.c_str(), t);
  ASSERT_TRUE(r.ok) << r.message;
  CoefficientInputs inputs;
  ASSERT_EQ(readCoefficientInputs(kCcirDir, FoF2MapSet::ccir, inputs), "");
  const auto foF2Means = computeFoF2CircleMeans(*inputs.maps, inputs.modip);
  const auto m3000Means = computeM3000LatitudeMeans(*inputs.maps, inputs.modip);
  const auto accuracy =
      std::make_unique<FittedAccuracy>(fittedAccuracy(t, *foF2Means, *m3000Means));
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const ErrorStats& foF2 = accuracy->foF2[h][level][kAllLatitudes];
      const ErrorStats& m3000 = accuracy->m3000[h][level][kAllLatitudes];
      // Every hour, month and latitude of the hemisphere is in the figure.
      EXPECT_EQ(foF2.count, 24 * 12 * (kGeomagLatSteps + 1));
      EXPECT_LE(foF2.rms(), 0.05) << "hemisphere " << h << " level " << level;
      EXPECT_LE(m3000.rms(), 0.03) << "hemisphere " << h << " level " << level;
    }
}

}  // namespace
}  // namespace ionhop::coeffs
