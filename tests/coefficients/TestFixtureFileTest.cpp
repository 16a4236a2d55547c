#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "coefficients/UnpackCoefficient.h"
#include "muf/F2LayerParams.h"

namespace ionhop {
namespace {

// The synthetic coefficient file of the end-to-end tests (written by
// tests/fixtures/make_test_coefficients.py) loads, and the model gives
// plausible figures from it everywhere.
TEST(TestCoefficientFixture, LoadsAndIsPlausible) {
  const std::string path = std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat";
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
  ASSERT_TRUE(r.ok) << r.message;

  // Northern and southern values differ; some words are negative.
  const std::int16_t word = t.foF2HourTable[14][1][2][1];
  EXPECT_LT(word, 0);
  EXPECT_NE(unpackCoefficient(word, kNorthernHemisphere),
            unpackCoefficient(word, kSouthernHemisphere));

  for (int month = 1; month <= 12; month += 3) {
    for (double lat = -80.0; lat <= 80.0; lat += 20.0) {
      for (double lon = -180.0; lon < 180.0; lon += 45.0) {
        for (int utc = 1; utc <= 24; ++utc) {
          const F2LayerParams quiet = computeF2LayerParamsAt(t, month, 0.0, lat, lon, utc);
          const F2LayerParams active = computeF2LayerParamsAt(t, month, 100.0, lat, lon, utc);
          EXPECT_GT(quiet.foF2Mhz, 2.0);
          EXPECT_LT(active.foF2Mhz, 14.0);
          EXPECT_GT(active.foF2Mhz, quiet.foF2Mhz);
          EXPECT_GT(quiet.m3000F2Value, 2.7);
          EXPECT_LT(quiet.m3000F2Value, 3.9);
          const double ratio = quiet.foF2Mhz / quiet.foF2ReducedMhz * 0.96;
          EXPECT_GT(ratio, 1.0);
          EXPECT_LT(ratio, 1.4);
        }
        // Afternoon above night (local hour 14 against 2); strongly so away
        // from the poles, where the polar value has no daily cycle.
        const int afternoonUtc = localHour(14, -lon);
        const int nightUtc = localHour(2, -lon);
        const double dayToNight =
            computeF2LayerParamsAt(t, month, 50.0, lat, lon, afternoonUtc).foF2Mhz /
            computeF2LayerParamsAt(t, month, 50.0, lat, lon, nightUtc).foF2Mhz;
        EXPECT_GT(dayToNight, std::fabs(lat) <= 40.0 ? 1.5 : 1.05) << lat << " " << lon;
      }
    }
  }
}

}  // namespace
}  // namespace ionhop
