#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CoefficientAssembly.h"
#include "ModelPathMuf.h"
#include "PathCorpus.h"
#include "PathMufFit.h"
#include "SeededSequence.h"

// The path corpus, the fit's own evaluation of the model's path MUF (which
// its Gauss-Newton steps linearise) against the model's code, and the fit
// recovering tables from path MUFs that the model itself made.
namespace ionhop::coeffs {
namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

double greatCircleKm(double lat1, double long1, double lat2, double long2) {
  const double a = std::sin((lat2 - lat1) * kDegToRad / 2.0);
  const double b = std::sin((long2 - long1) * kDegToRad / 2.0);
  const double h = a * a + std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) * b * b;
  return 2.0 * 6371.0 * std::asin(std::sqrt(h));
}

TEST(PathCorpus, IsTheSameForTheSameSeedAndCoversWhatTheFitNeeds) {
  const std::vector<CorpusPath> a = drawPathCorpus(2000, 7);
  const std::vector<CorpusPath> b = drawPathCorpus(2000, 7);
  const std::vector<CorpusPath> other = drawPathCorpus(2000, 8);
  ASSERT_EQ(a.size(), 2000u);
  int heldOut = 0, differentFromOtherSeed = 0, longer = 0, southern = 0;
  bool month[13] = {};
  double lowestR = 1e9, highestR = -1e9, shortest = 1e9, longest = 0.0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    EXPECT_EQ(a[n].lat2Deg, b[n].lat2Deg);
    EXPECT_EQ(a[n].sunspotNumber, b[n].sunspotNumber);
    if (a[n].lat1Deg != other[n].lat1Deg) ++differentFromOtherSeed;
    // Site 2 lies the drawn length from site 1.
    EXPECT_NEAR(greatCircleKm(a[n].lat1Deg, a[n].long1Deg, a[n].lat2Deg, a[n].long2Deg),
                a[n].lengthKm, 1e-6)
        << n;
    EXPECT_GE(a[n].long2Deg, -180.0);
    EXPECT_LE(a[n].long2Deg, 180.0);
    heldOut += a[n].heldOut ? 1 : 0;
    longer += a[n].lengthKm > 10000.0 ? 1 : 0;
    southern += a[n].lat1Deg < 0.0 ? 1 : 0;
    month[a[n].month] = true;
    lowestR = std::min(lowestR, a[n].sunspotNumber);
    highestR = std::max(highestR, a[n].sunspotNumber);
    shortest = std::min(shortest, a[n].lengthKm);
    longest = std::max(longest, a[n].lengthKm);
  }
  EXPECT_EQ(differentFromOtherSeed, 2000);
  EXPECT_EQ(heldOut, 2000 / kHeldOutEvery);
  for (int m = 1; m <= 12; ++m) EXPECT_TRUE(month[m]) << m;
  EXPECT_GE(lowestR, 0.0);
  EXPECT_LT(lowestR, 5.0);
  EXPECT_LE(highestR, 200.0);
  EXPECT_GT(highestR, 195.0);
  EXPECT_GE(shortest, 100.0);
  EXPECT_LT(shortest, 200.0);
  EXPECT_LE(longest, 20000.0);
  EXPECT_GT(longest, 19900.0);
  // Uniform length and site 1 uniform over the sphere: about half of each.
  EXPECT_NEAR(longer, 1000, 100);
  EXPECT_NEAR(southern, 1000, 100);
}

// Tables of the model's form, drawn from a seed: foF2 base bytes 20..150 at
// sunspot level 0 and 10..90 more at level 100 (so that foF2 rises with the
// sunspot number and stays positive up to 200), monthly factors 20..200 the
// same at both levels, M(3000)F2 of 2.5 to 3.5 with a noon increment of 0 to
// 0.4, an FOT ratio of 1.2.
struct SyntheticTables {
  FoF2Fit foF2;
  M3000Fit m3000;
  FotRatioFit fot;
};

std::unique_ptr<SyntheticTables> syntheticTables(std::uint64_t seed) {
  auto s = std::make_unique<SyntheticTables>();
  SeededSequence random(seed);
  const auto draw = [&](int low, int high) {
    return low + static_cast<int>((high - low + 1) * random.next());
  };
  for (int h = 0; h < kHemispheres; ++h) {
    FoF2LevelFit& quiet = s->foF2.level[h][0];
    FoF2LevelFit& active = s->foF2.level[h][1];
    for (int u = 0; u < kBaseUnknowns; ++u) {
      quiet.base[u] = draw(20, 150);
      active.base[u] = quiet.base[u] + draw(10, 90);
    }
    for (int u = 0; u < kMonthUnknowns; ++u)
      active.monthFactor[u] = quiet.monthFactor[u] = draw(20, 200);
  }
  for (int u = 0; u < kM3000HourUnknowns; ++u) s->m3000.entries[u] = draw(250, 350);
  for (int u = kM3000HourUnknowns; u < kM3000Unknowns; ++u) s->m3000.entries[u] = draw(0, 40);
  for (int& e : s->fot.entries) e = 120;
  return s;
}

std::vector<PreparedPath> laidOutPaths(int count, std::uint64_t seed) {
  std::vector<PreparedPath> paths;
  for (const CorpusPath& c : drawPathCorpus(count, seed)) {
    PreparedPath p;
    p.path = c;
    p.layout = modelPathLayout(c);
    paths.push_back(p);
  }
  return paths;
}

TEST(PathMufFit, ItsEvaluationOfTheModelIsTheModelsOwnPathMuf) {
  // The fit linearises its own evaluation (ModelForm weights, the layout's
  // control points, the least of them, the E-layer floor): with whole-number
  // tables it must give the model's code's path MUF at every hour.
  const auto tables = syntheticTables(11);
  const CoefficientTables t = assembleTables(tables->foF2, tables->m3000, tables->fot);
  int onePointPaths = 0, eFloorHours = 0;
  for (const PreparedPath& p : laidOutPaths(300, 12)) {
    double own[kPathHours + 1], model[kPathHours + 1];
    fittedPathMufMhz(p, tables->foF2, tables->m3000, own);
    modelPathMufMhz(t, p.path, model);
    onePointPaths += p.layout.pointCount == 1 ? 1 : 0;
    for (int h = 1; h <= kPathHours; ++h) {
      eFloorHours += model[h] == p.layout.eMufMhz[h] ? 1 : 0;
      ASSERT_NEAR(own[h], model[h], 1e-9 * model[h])
          << p.path.lat1Deg << " " << p.path.long1Deg << " " << p.path.lengthKm << " km, UTC "
          << h;
    }
  }
  // Both kinds of path and the E-layer floor are among the cases.
  EXPECT_GT(onePointPaths, 10);
  EXPECT_LT(onePointPaths, 290);
  EXPECT_GT(eFloorHours, 0);
}

TEST(PathMufFit, TakesOutAFoF2ErrorFromTheModelsOwnPathMufs) {
  // Path MUFs made by the model with tables whose monthly factors are 10 %
  // above the start's: one step from the start must take out most of the
  // 10 % (the tie to the start value keeps a part), leave M(3000)F2 alone
  // and keep every byte within 1..254.
  const auto start = syntheticTables(21);
  auto truth = syntheticTables(21);
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level)
      for (int& f : truth->foF2.level[h][level].monthFactor)
        f = static_cast<int>(std::lround(f * 1.1));
  const CoefficientTables truthTables = assembleTables(truth->foF2, truth->m3000, truth->fot);
  std::vector<PreparedPath> paths = laidOutPaths(400, 22);
  for (PreparedPath& p : paths) modelPathMufMhz(truthTables, p.path, p.targetMufMhz);

  PathMufFit fit;
  ASSERT_TRUE(fitPathMufTables(paths, start->foF2, start->m3000, 1, fit));
  ASSERT_EQ(fit.rmsLogByIteration.size(), 2u);
  EXPECT_GT(fit.rmsLogByIteration[0], 0.07);
  EXPECT_LT(fit.rmsLogByIteration[1], 0.5 * fit.rmsLogByIteration[0]);
  for (int u = 0; u < kM3000Unknowns; ++u)
    EXPECT_EQ(fit.m3000.entries[u], start->m3000.entries[u]) << u;

  // The held-out paths, by the model's own code with the fitted file.
  const CoefficientTables fitted = assembleTables(fit.foF2, fit.m3000, start->fot);
  const CoefficientTables before = assembleTables(start->foF2, start->m3000, start->fot);
  double biasBefore = 0.0, biasAfter = 0.0;
  int hours = 0;
  for (const PreparedPath& p : paths) {
    if (!p.path.heldOut) continue;
    double a[kPathHours + 1], b[kPathHours + 1];
    modelPathMufMhz(before, p.path, b);
    modelPathMufMhz(fitted, p.path, a);
    for (int h = 1; h <= kPathHours; ++h) {
      biasBefore = biasBefore + std::log(b[h] / p.targetMufMhz[h]);
      biasAfter = biasAfter + std::log(a[h] / p.targetMufMhz[h]);
      ++hours;
    }
  }
  biasBefore = biasBefore / hours;
  biasAfter = biasAfter / hours;
  EXPECT_LT(biasBefore, -0.07);
  EXPECT_GT(biasAfter, 0.3 * biasBefore);
  EXPECT_LT(biasAfter, 0.02);
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const FoF2LevelFit& f = fit.foF2.level[h][level];
      EXPECT_TRUE(f.fitsInBytes) << h << " " << level;
      EXPECT_GE(f.baseMin, 1);
      EXPECT_LE(f.baseMax, 254);
      EXPECT_GE(f.monthMin, 1);
      EXPECT_LE(f.monthMax, 254);
    }
}

}  // namespace
}  // namespace ionhop::coeffs
