/*
 * Reads the decile factor table from the CCIR data directory and compares chosen cells with
 * hand-entered numbers. The cells span both kinds, all three seasons and all three solar classes,
 * so a reader that swaps or shifts an index shows up as wrong values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CcirData.h"
#include "DecileFactors.h"

namespace ionhop::coeffs {
namespace {

TEST(DecileFactors, PublishedCheckValues) {
  const std::string decileFile = ccirDataDir() + "/decile/P1239-3 Decile Factors.txt";
  // A missing file fails the test instead of skipping it, and GTEST_FAIL returns at once, so the
  // reader never gets a path that was not found.
  if (!std::filesystem::exists(decileFile))
    GTEST_FAIL() << missingCcirDataMessage("the decile factor check values") << " (no "
                 << decileFile << ")";
  DecileFactors f;
  // ASSERT rather than EXPECT: after a failed read the lookups below would compare a table that
  // was not properly filled.
  ASSERT_EQ(readDecileFactors(decileFile, f), "");
  constexpr int kLower = 0, kUpper = 1;
  constexpr int kWinter = 0, kEquinox = 1, kSummer = 2;
  constexpr int kLow = 0, kMedium = 1, kHigh = 2;
  // latDeg is in degrees, not a table row, and hour counts from 0 to 23.
  struct Case {
    int kind, season, solarClass, latDeg, hour;
    double factor;
  };
  // Check values of the decile README: the table at medium activity, the
  // first and last numbers of the file and the corrected cell (1.32).
  const Case cases[] = {
      {kLower, kWinter, kMedium, 0, 0, 0.78},
      {kUpper, kWinter, kMedium, 0, 0, 1.24},
      {kLower, kWinter, kMedium, 0, 12, 0.86},
      {kUpper, kWinter, kMedium, 0, 12, 1.20},
      {kLower, kWinter, kMedium, 40, 0, 0.83},
      {kUpper, kWinter, kMedium, 40, 0, 1.27},
      {kLower, kWinter, kMedium, 40, 12, 0.86},
      {kUpper, kWinter, kMedium, 40, 12, 1.14},
      {kLower, kWinter, kMedium, 70, 0, 0.79},
      {kUpper, kWinter, kMedium, 70, 0, 1.39},
      {kLower, kWinter, kMedium, 70, 12, 0.70},
      {kUpper, kWinter, kMedium, 70, 12, 1.32},
      {kLower, kSummer, kMedium, 40, 0, 0.78},
      {kUpper, kSummer, kMedium, 40, 0, 1.17},
      {kLower, kSummer, kMedium, 70, 12, 0.82},
      {kUpper, kSummer, kMedium, 70, 12, 1.17},
      {kLower, kWinter, kLow, 90, 0, 0.67},
      {kUpper, kSummer, kHigh, 0, 23, 1.22},
      {kUpper, kWinter, kLow, 80, 14, 1.32},
      // Bilinear corners of the README's interpolation example (lower,
      // equinox, R12 > 100, 20 and 25 degrees, 18 and 19 h).
      {kLower, kEquinox, kHigh, 20, 18, 0.88},
      {kLower, kEquinox, kHigh, 20, 19, 0.85},
      {kLower, kEquinox, kHigh, 25, 18, 0.87},
      {kLower, kEquinox, kHigh, 25, 19, 0.86},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop, so one run lists every wrong cell; the corrected cell
    // would print as 1 0 0 80 14.
    EXPECT_DOUBLE_EQ(f.at(c.kind, c.season, c.solarClass, c.latDeg, c.hour), c.factor)
        << c.kind << " " << c.season << " " << c.solarClass << " " << c.latDeg << " " << c.hour;
  }
}

}  // namespace
}  // namespace ionhop::coeffs
