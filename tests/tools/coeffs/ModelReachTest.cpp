#include <gtest/gtest.h>

#include <string>

#include "ModelReach.h"
#include "PackHemispheres.h"
#include "coefficients/CoefficientFile.h"
#include "coefficients/UnpackCoefficient.h"

// The check that foF2 and M(3000)F2 stay above 0 wherever the model takes
// them, on the committed files and on tables made to fail it.
namespace ionhop::coeffs {
namespace {

CoefficientTables committedTables(const char* path) {
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(path, t);
  EXPECT_TRUE(r.ok) << path << ": " << r.message;
  return t;
}

TEST(ModelReach, CommittedFilesKeepFoF2AndM3000Positive) {
  for (const char* path : {IONHOP_COEFFICIENT_FILE, IONHOP_MAPS_COEFFICIENT_FILE})
    EXPECT_EQ(nonPositiveF2Values(committedTables(path)), "") << path;
}

TEST(ModelReach, NamesWhatFallsToZeroOrBelow) {
  const CoefficientTables good = committedTables(IONHOP_MAPS_COEFFICIENT_FILE);
  struct Case {
    const char* what;
    void (*spoil)(CoefficientTables&);
    const char* expectedStart;
  };
  const Case cases[] = {
      // foF2 at R = 100 far below that at R = 0 in one month: extrapolated to
      // a sunspot number of 400 it turns negative (4 p100 - 3 p0).
      {"foF2 of level 2 in July at a tenth of level 1",
       [](CoefficientTables& t) {
         for (int b = 1; b <= 10; ++b) {
           const std::int16_t level1 = t.foF2MonthTable[7][b][1];
           t.foF2MonthTable[7][b][2] =
               packHemispheres(unpackCoefficient(level1, kNorthernHemisphere) / 10,
                               unpackCoefficient(level1, kSouthernHemisphere) / 10);
         }
       },
       "foF2 (MHz) falls to -"},
      // M(3000)F2 of level 2 at midnight below a quarter of level 1's.
      {"M(3000)F2 of level 2 at hour 24 at 0.5",
       [](CoefficientTables& t) {
         for (int n = 1; n <= 2; ++n) t.m3000HourTable[24][2][n] = 50;
       },
       "M(3000)F2 falls to -"},
  };
  for (const Case& c : cases) {
    CoefficientTables t = good;
    c.spoil(t);
    const std::string message = nonPositiveF2Values(t);
    EXPECT_EQ(message.rfind(c.expectedStart, 0), 0u) << c.what << ": " << message;
  }
}

}  // namespace
}  // namespace ionhop::coeffs
