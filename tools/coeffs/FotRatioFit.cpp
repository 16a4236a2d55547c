#include "FotRatioFit.h"

#include <cmath>
#include <vector>

namespace ionhop::coeffs {

namespace {

constexpr int kLowerDecile = 0;
constexpr double kFotReduction = 0.96;
constexpr double kHundredths = 100.0;
constexpr int kDecileSummer = 2;
constexpr int kDecileEquinox = 1;
constexpr int kDecileWinter = 0;
constexpr int kMaxFotTerms = 6;

struct Sample {
  int seasonClass;
  int solarClass;
  double target;  // 100 x wanted ratio
  int termCount;
  LinearTerm terms[kMaxFotTerms];
};

std::vector<Sample> samplesOf(const DecileFactors& factors) {
  std::vector<Sample> samples;
  for (int c = 1; c <= kSeasonClasses; ++c)
    for (int solarClass = 0; solarClass < kDecileSolarClasses; ++solarClass)
      for (int latDeg = 0; latDeg <= kDecileTopLatitudeDeg; latDeg += kDecileLatitudeStepDeg)
        for (int H = 1; H <= kLocalHours; ++H) {
          Sample s{};
          s.seasonClass = c;
          s.solarClass = solarClass;
          const double factor =
              factors.at(kLowerDecile, decileSeasonOfClass(c), solarClass, latDeg, H % kLocalHours);
          s.target = wantedFotRatio(factor) * kHundredths;
          s.termCount = fotRatioTerms(H, c, latDeg, s.terms);
          samples.push_back(s);
        }
  return samples;
}

}  // namespace

int decileSeasonOfClass(int seasonClass) {
  if (seasonClass == 1) return kDecileSummer;
  if (seasonClass == 2) return kDecileEquinox;
  return kDecileWinter;
}

double wantedFotRatio(double lowerDecileFactor) { return kFotReduction / lowerDecileFactor; }

bool fitFotRatioTable(const DecileFactors& factors, FotRatioFit& fit) {
  const std::vector<Sample> samples = samplesOf(factors);
  NormalEquations eq(kFotUnknowns);
  for (const Sample& s : samples) {
    eq.addRow(s.terms, s.termCount, s.target, 1.0 / (s.target * s.target));
  }
  std::vector<double> x;
  if (!eq.solve(x, kHundredths)) return false;

  std::vector<double> rounded(kFotUnknowns);
  for (int i = 0; i < kFotUnknowns; ++i) {
    rounded[i] = std::round(x[i]);
    fit.entries[i] = static_cast<int>(rounded[i]);
  }

  ErrorStats continuous;
  FotRatioResiduals& res = fit.residuals;
  for (const Sample& s : samples) {
    continuous.add((sumTerms(s.terms, s.termCount, x.data()) - s.target) / s.target);
    const double r = (sumTerms(s.terms, s.termCount, rounded.data()) - s.target) / s.target;
    res.all.add(r);
    res.byClass[s.seasonClass - 1][s.solarClass].add(r);
  }
  fit.rmsRelativeContinuous = continuous.rms();
  return true;
}

}  // namespace ionhop::coeffs
