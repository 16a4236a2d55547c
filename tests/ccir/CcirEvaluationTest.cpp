#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ccir/CcirEvaluation.h"
#include "ccir/CcirMaps.h"
#include "ccir/ModipGrid.h"
#include "support/CcirData.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

// Without the public CCIR maps of data/ccir the checks against published
// values cannot run.
#define SKIP_WITHOUT_CCIR_DATA() \
  IONHOP_SKIP_WITHOUT_CCIR_DATA("the checks against published map values")

struct Loaded {
  CcirMaps ccir;
  CcirMaps ursi;
  ModipGrid modip;
};

const Loaded& loaded() {
  static const std::unique_ptr<Loaded> data = [] {
    auto d = std::make_unique<Loaded>();
    const std::string dir = ccirDataDir();
    EXPECT_EQ(readCcirMaps(dir, FoF2MapSet::ccir, d->ccir), "");
    EXPECT_EQ(readCcirMaps(dir, FoF2MapSet::ursi, d->ursi), "");
    EXPECT_EQ(readModipGrid(dir + "/modip/modip2001_wrapped.asc", d->modip), "");
    return d;
  }();
  return *data;
}

TEST(CcirMaps, TouchingNegativeFieldsAreSeparateNumbers) {
  // Fortran E15.8 fields: the minus sign of a negative number takes the
  // first column of its field and touches the previous number.
  const std::string path = (testing::makeScratchDir("ccir-fields") / "fields.asc").string();
  {
    std::ofstream out(path);
    out << "  0.52396593E+01-0.56523629E-01 0.15284570E+00-0.42398740E-01\n"
           " -0.27232725E-01\n";
  }
  double values[5] = {};
  EXPECT_EQ(readFortranNumbers(path, 5, values), "");
  EXPECT_DOUBLE_EQ(values[0], 5.2396593);
  EXPECT_DOUBLE_EQ(values[1], -0.056523629);
  EXPECT_DOUBLE_EQ(values[2], 0.15284570);
  EXPECT_DOUBLE_EQ(values[3], -0.042398740);
  EXPECT_DOUBLE_EQ(values[4], -0.027232725);
  // A count other than the one expected is refused, naming the file.
  const std::string error = readFortranNumbers(path, 6, values);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("holds 5 numbers"), std::string::npos) << error;
  std::filesystem::remove(path);
}

TEST(CcirMaps, CombinedConstantTermOfApril) {
  // Check values of ccir-maps note section 4.1: the 13 combined foF2
  // coefficients of geographic function 0, April, R12 = 186.328060.
  SKIP_WITHOUT_CCIR_DATA();
  const double expected[kFoF2FourierTerms] = {12.605340, 0.313256,  0.249495, 0.049053,  0.029104,
                                              0.007502,  -0.088684, 0.018222, -0.001853, 0.046916,
                                              0.010309,  0.011487,  -0.011607};
  const SolarMixedMaps mixed = mixSolarLevels(loaded().ccir.month[3], 186.328060);
  for (int j = 0; j < kFoF2FourierTerms; ++j) EXPECT_NEAR(mixed.foF2[0][j], expected[j], 1e-6) << j;
}

TEST(ModipGrid, PublishedGridValues) {
  // NeQuick G unit-test values (ccir-maps note 4.1), tolerance 1e-5 degrees.
  SKIP_WITHOUT_CCIR_DATA();
  struct Case {
    double longDeg, latDeg, modipDeg;
  };
  const Case cases[] = {
      {297.65954, 82.49429, 76.28407},   {307.19404, 5.25218, 19.52877},
      {355.75034, 40.42916, 47.85769},   {40.19439, -2.99591, -23.31631},
      {166.66933, -77.83835, -71.81130}, {141.13283, 39.13517, 46.48742},
      {204.54366, 19.80135, 33.05457},   {115.88525, -31.80197, -51.37982},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(modipAt(loaded().modip, c.latDeg, c.longDeg), c.modipDeg, 1e-5)
        << c.latDeg << " " << c.longDeg;
  }
  // Beyond the poles the modip is the pole's own.
  EXPECT_EQ(modipAt(loaded().modip, 90.0, 10.0), 90.0);
  EXPECT_EQ(modipAt(loaded().modip, -90.0, 10.0), -90.0);
}

TEST(CcirEvaluation, PublishedAprilValues) {
  // NeQuick G unit-test values (ccir-maps note 4.1): April, modip from the
  // grid at the point; foF2 in MHz. The second case's hour is rounded in the
  // published test (2.666667 h for 8/3 h), hence its wider tolerance.
  SKIP_WITHOUT_CCIR_DATA();
  struct Case {
    double utcHour, r12, longDeg, latDeg, foF2Mhz, m3000, tolerance;
  };
  const Case cases[] = {
      {0.0, 186.328060298, 297.438314733, 82.481346266, 6.575612801, 2.366982653, 1e-8},
      {2.666667, 186.328060298, 378.105699987, 74.653105616, 6.289174069, 2.375445167, 1e-6},
      {10.5, 203.036737976, 31.022679098, -8.649092730, 16.638422783, 2.244593590, 1e-8},
  };
  for (const Case& c : cases) {
    const double modip = modipAt(loaded().modip, c.latDeg, c.longDeg);
    const MapValues v =
        evaluateMaps(loaded().ccir.month[3], c.r12, modip, c.latDeg, c.longDeg, c.utcHour);
    EXPECT_NEAR(v.foF2Mhz, c.foF2Mhz, c.tolerance) << c.utcHour;
    EXPECT_NEAR(v.m3000F2, c.m3000, c.tolerance) << c.utcHour;
  }
}

// The reference-model table of ccir-maps note 4.2: the maps evaluated with
// the reference model's own modip (to 4 decimals, in single precision) and
// with the grid modip.
struct ReferenceCase {
  int month;
  double utcHour, latDeg, longDeg, r12;
  double refModip, refFoF2, refM3000, refUrsiFoF2;
  double gridModip, gridFoF2, gridM3000;
};

const ReferenceCase kReferenceCases[] = {
    {1, 0, 51.5, -0.1, 10, 55.6441, 2.6993, 3.0519, 2.1744, 55.6626, 2.6969, 3.0517},
    {2, 6.5, 35.7, 139.7, 50, 43.7726, 8.2308, 3.3737, 8.1552, 43.6087, 8.2728, 3.3727},
    {3, 12, -33.9, 151.2, 100, -50.8988, 6.3352, 2.7472, 6.1279, -50.4020, 6.4102, 2.7554},
    {4, 18.25, 64.8, -147.7, 150, 64.1529, 6.2333, 2.5116, 6.5743, 64.1301, 6.2362, 2.5117},
    {5, 3, -12, -77, 0, -0.3301, 5.4099, 3.3315, 6.5271, 1.2556, 5.4774, 3.3108},
    {6, 9.75, 40, -105, 75, 52.9795, 3.7414, 2.9366, 4.0093, 53.2037, 3.6964, 2.9379},
    {7, 15, 0, 0, 120, -25.7006, 12.4285, 2.5578, 12.1968, -24.3200, 12.4756, 2.5369},
    {8, 21.5, -77.8, 166.7, 30, -71.9715, 3.1154, 3.2288, 2.9165, -71.7898, 3.1235, 3.2283},
    {9, 23.9, 19, 72.8, 100, 25.8637, 4.2096, 3.1621, 4.4679, 24.5433, 4.2746, 3.1746},
    {10, 1, -54.8, -68.3, 200, -50.2478, 10.3023, 2.4660, 10.3408, -49.8903, 10.3586, 2.4657},
    {11, 13.3, 70, 25, 60, 66.8957, 5.5040, 3.2365, 5.5540, 66.8344, 5.5158, 3.2365},
    {12, 17, -25, 28, 100, -47.8571, 8.3488, 2.8173, 8.0017, -47.8710, 8.3449, 2.8176},
    {12, 7, 10, -60, 5, 27.2291, 2.6340, 3.4222, 2.5434, 29.8800, 2.7264, 3.4086},
    {6, 12, 82.5, -62.5, 90, 76.5458, 4.9186, 2.7118, 5.3216, 76.2904, 4.9214, 2.7134},
    {3, 4, -45, -120, 140, -49.5727, 8.4762, 2.7088, 8.5752, -48.9400, 8.5615, 2.7113},
    {9, 16, 30, 180, 25, 39.1408, 2.9168, 3.0704, 3.3449, 39.1800, 2.9166, 3.0699},
};

TEST(CcirEvaluation, ReferenceModelWithItsOwnModip) {
  // Given the reference model's modip the maps alone are compared; the
  // reference works in single precision and its modip is rounded to 1e-4
  // degree, so agreement to 1e-4 is what the table supports.
  SKIP_WITHOUT_CCIR_DATA();
  for (const ReferenceCase& c : kReferenceCases) {
    const MapValues v = evaluateMaps(loaded().ccir.month[c.month - 1], c.r12, c.refModip, c.latDeg,
                                     c.longDeg, c.utcHour);
    EXPECT_NEAR(v.foF2Mhz, c.refFoF2, 1e-4) << "month " << c.month;
    EXPECT_NEAR(v.m3000F2, c.refM3000, 1e-4) << "month " << c.month;
    const MapValues u = evaluateMaps(loaded().ursi.month[c.month - 1], c.r12, c.refModip, c.latDeg,
                                     c.longDeg, c.utcHour);
    EXPECT_NEAR(u.foF2Mhz, c.refUrsiFoF2, 1e-4) << "URSI, month " << c.month;
  }
}

TEST(CcirEvaluation, ReferenceTableWithGridModip) {
  // The same places with the modip from the grid: the table gives the grid
  // modip and both values to 4 decimals.
  SKIP_WITHOUT_CCIR_DATA();
  for (const ReferenceCase& c : kReferenceCases) {
    const double modip = modipAt(loaded().modip, c.latDeg, c.longDeg);
    EXPECT_NEAR(modip, c.gridModip, 0.6e-4) << "month " << c.month;
    const MapValues v = evaluateMaps(loaded().ccir.month[c.month - 1], c.r12, modip, c.latDeg,
                                     c.longDeg, c.utcHour);
    EXPECT_NEAR(v.foF2Mhz, c.gridFoF2, 0.6e-4) << "month " << c.month;
    EXPECT_NEAR(v.m3000F2, c.gridM3000, 0.6e-4) << "month " << c.month;
  }
}

}  // namespace
}  // namespace ionhop
