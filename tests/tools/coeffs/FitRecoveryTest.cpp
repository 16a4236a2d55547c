#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DecileFactors.h"
#include "FoF2Fit.h"
#include "FotRatioFit.h"
#include "M3000Fit.h"
#include "MapTargets.h"
#include "ModelForm.h"

// Targets made from known tables through the model's own form: each fit must
// give those tables back (or, for the packed foF2 bytes, whose split between
// base and monthly factor is free, a product that matches to rounding).
namespace ionhop::coeffs {
namespace {

constexpr double kPiOver12 = 3.141592653589793 / 12.0;

TEST(FotRatioFit, RecoversATableOfItsOwnForm) {
  // Known entries in hundredths; decile factors 0.96 / ratio at every row,
  // identical for the three solar classes.
  std::vector<double> known(kFotUnknowns);
  for (int c = 1; c <= kSeasonClasses; ++c)
    for (int tb = 1; tb <= kTimeBlocks; ++tb) {
      known[fotRatioUnknown(tb, 1, c)] = 118 + 3 * tb + c;
      known[fotRatioUnknown(tb, 2, c)] = 140 - 2 * tb + 4 * c;
      known[fotRatioUnknown(tb, 3, c)] = 125 + (tb % 2) * 6 - c;
    }
  DecileFactors factors;
  for (int c = 1; c <= kSeasonClasses; ++c)
    for (int row = 0; row < kDecileLatitudeRows; ++row)
      for (int hour = 0; hour < kDecileHours; ++hour) {
        const int latDeg = decileRowLatitudeDeg(row);
        LinearTerm t[6];
        const int n = fotRatioTerms(hour == 0 ? 24 : hour, c, latDeg, t);
        const double ratio = sumTerms(t, n, known.data()) / 100.0;
        for (int solarClass = 0; solarClass < kDecileSolarClasses; ++solarClass)
          factors.factor[0][decileSeasonOfClass(c)][solarClass][row][hour] = 0.96 / ratio;
      }
  FotRatioFit fit;
  ASSERT_TRUE(fitFotRatioTable(factors, fit));
  for (int i = 0; i < kFotUnknowns; ++i) EXPECT_EQ(fit.entries[i], known[i]) << i;
  EXPECT_LT(fit.residuals.all.rms(), 1e-12);
}

TEST(M3000Fit, RecoversTablesOfTheirOwnForm) {
  // Known hour table and noon increments that sum to zero (the fit's choice
  // for the one constant the model cannot tell apart).
  std::vector<double> known(kM3000Unknowns);
  for (int H = 1; H <= kLocalHours; ++H)
    for (int j = 1; j <= 2; ++j)
      for (int n = 1; n <= 2; ++n)
        known[m3000HourUnknown(H, j, n)] =
            300 + std::lround(40.0 * std::cos((H - 13) * kPiOver12) - 15 * j + 10 * n);
  const int noon[kNoonBands][kSeasonPoints] = {{21, 15},   {17, 11},  {13, 7},  {9, 3},
                                               {5, -1},    {1, -5},   {-3, -9}, {-7, -13},
                                               {-11, -17}, {-15, -21}};
  for (int b = 1; b <= kNoonBands; ++b)
    for (int p = 1; p <= kSeasonPoints; ++p) known[m3000NoonUnknown(b, p)] = noon[b - 1][p - 1];
  auto means = std::make_unique<M3000LatitudeMeans>();
  for (int level = 0; level < 2; ++level)
    for (int m = 1; m <= 12; ++m)
      for (int H = 1; H <= 24; ++H)
        for (int i = 0; i <= kGeoLatSteps; ++i) {
          LinearTerm t[4];
          m3000Terms(H, level + 1, m, i - kGeoLatSteps / 2, t);
          means->value[level][m - 1][H - 1][i] = sumTerms(t, 4, known.data()) / 100.0;
        }
  M3000Fit fit;
  ASSERT_TRUE(fitM3000Tables(*means, fit));
  for (int i = 0; i < kM3000Unknowns; ++i) EXPECT_EQ(fit.entries[i], known[i]) << i;
  EXPECT_LT(fit.rmsRelativeRounded, 1e-12);
}

TEST(FoF2Fit, ReproducesAProductOfItsOwnForm) {
  // Circle means made from smooth known bytes; the fit must reproduce them to
  // the rounding of bytes (the free split between base and factor means the
  // bytes themselves need not come back).
  auto means = std::make_unique<FoF2CircleMeans>();
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere)
    for (int level = 0; level < 2; ++level) {
      std::vector<double> base(kBaseUnknowns), month(kMonthUnknowns);
      for (int H = 1; H <= kLocalHours; ++H)
        for (int S = 1; S <= kSeasons; ++S)
          for (int b = 1; b <= kHourTableBands; ++b)
            base[hourTableUnknown(H, S, b)] = std::round(
                150.0 + 50.0 * std::sin((H - 8) * kPiOver12) - 10.0 * b + 8.0 * S + 20.0 * level);
      for (int S = 1; S <= kSeasons; ++S) base[polarTableUnknown(S)] = 60 + 5 * S + 10 * hemisphere;
      for (int m = 1; m <= 12; ++m)
        for (int b = 1; b <= kMonthTableBands; ++b)
          month[monthTableUnknown(m, b)] =
              std::round(60.0 + 8.0 * std::cos(m * kPiOver12 * 2.0) + 2.0 * b - 5.0 * hemisphere);
      for (int m1 = 1; m1 <= 12; ++m1)
        for (int H = 1; H <= 24; ++H)
          for (int G = 0; G <= kGeomagLatSteps; ++G) {
            LinearTerm bt[8], mt[2];
            const int nb = foF2BaseTerms(H, m1, G, bt);
            foF2MonthTerms(m1, G, mt);
            means->kHz[hemisphere][level][m1 - 1][H - 1][G] =
                sumTerms(bt, nb, base.data()) * sumTerms(mt, 2, month.data());
          }
    }
  auto fit = std::make_unique<FoF2Fit>();
  ASSERT_TRUE(fitFoF2Tables(*means, *fit));
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere)
    for (int level = 0; level < 2; ++level) {
      const FoF2LevelFit& f = fit->level[hemisphere][level];
      // A split of base and factor without a byte held at 1 or 254.
      EXPECT_TRUE(f.fitsInBytes);
      // The ties on the monthly factors cost a little against an exact product.
      EXPECT_LT(f.rmsRelativeContinuous, 1e-3) << hemisphere << " " << level;
      // Rounding a byte of about 100 costs 0.29 % rms (0.5 / sqrt(3) / 100),
      // in each of the two factors of the product.
      EXPECT_LT(f.rmsRelativeRounded, 4e-3) << hemisphere << " " << level;
    }
}

}  // namespace
}  // namespace ionhop::coeffs
