#include "M3000Fit.h"

#include <cmath>
#include <vector>

namespace ionhop::coeffs {

namespace {

constexpr double kHundredths = 100.0;
// Weight of the row that fixes the free constant of the noon increments.
constexpr double kNoonGaugeWeight = 1.0;

struct Sample {
  double target;  // 100 x M(3000)F2
  LinearTerm terms[4];
};

std::vector<Sample> samplesOf(const M3000LatitudeMeans& means) {
  std::vector<Sample> samples;
  for (int level = 0; level < kSolarLevels; ++level)
    for (int m = 1; m <= kMonths; ++m)
      for (int H = 1; H <= kLocalHours; ++H)
        for (int latIndex = 0; latIndex <= kGeoLatSteps; ++latIndex) {
          Sample s{};
          s.target = means.value[level][m - 1][H - 1][latIndex] * kHundredths;
          m3000Terms(H, level + 1, m, latIndex - kGeoLatSteps / 2, s.terms);
          samples.push_back(s);
        }
  return samples;
}

double rmsRelative(const std::vector<Sample>& samples, const std::vector<double>& x) {
  double sum = 0.0;
  for (const Sample& s : samples) {
    const double r = (sumTerms(s.terms, 4, x.data()) - s.target) / s.target;
    sum = sum + r * r;
  }
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The noon increment trades exactly with the hour table: adding d to every
// noon entry and (1 - |H - 12| / 12) d to every hour entry of hour H leaves
// the model unchanged. This row fixes that freedom by making the increments
// sum to zero; it moves nothing else.
void addNoonGauge(NormalEquations& eq) {
  LinearTerm all[kNoonBands * kSeasonPoints];
  for (int i = 0; i < kNoonBands * kSeasonPoints; ++i) all[i] = {kM3000HourUnknowns + i, 1.0};
  eq.addRow(all, kNoonBands * kSeasonPoints, 0.0, kNoonGaugeWeight);
}

bool fitAll(const std::vector<Sample>& samples, std::vector<double>& x) {
  NormalEquations eq(kM3000Unknowns);
  for (const Sample& s : samples) eq.addRow(s.terms, 4, s.target, 1.0 / (s.target * s.target));
  addNoonGauge(eq);
  return eq.solve(x, 0.0);
}

// The noon table for a given (rounded) hour table; with the hour table fixed
// the increments have no free constant.
bool fitNoonTable(const std::vector<Sample>& samples, std::vector<double>& x) {
  NormalEquations eq(kM3000Unknowns);
  for (const Sample& s : samples) {
    // Terms 0 and 1 are the hour table, 2 and 3 the noon table.
    const double hourPart =
        s.terms[0].weight * x[s.terms[0].unknown] + s.terms[1].weight * x[s.terms[1].unknown];
    eq.addRow(&s.terms[2], 2, s.target - hourPart, 1.0 / (s.target * s.target));
  }
  std::vector<double> solved;
  if (!eq.solve(solved, 0.0)) return false;
  for (int i = kM3000HourUnknowns; i < kM3000Unknowns; ++i) x[i] = solved[i];
  return true;
}

}  // namespace

bool fitM3000Tables(const M3000LatitudeMeans& means, M3000Fit& fit) {
  const std::vector<Sample> samples = samplesOf(means);
  std::vector<double> x;
  if (!fitAll(samples, x)) return false;
  fit.rmsRelativeContinuous = rmsRelative(samples, x);
  for (int i = 0; i < kM3000HourUnknowns; ++i) x[i] = std::round(x[i]);
  if (!fitNoonTable(samples, x)) return false;
  for (int i = kM3000HourUnknowns; i < kM3000Unknowns; ++i) x[i] = std::round(x[i]);
  fit.rmsRelativeRounded = rmsRelative(samples, x);
  for (int i = 0; i < kM3000Unknowns; ++i) fit.entries[i] = static_cast<int>(x[i]);
  return true;
}

}  // namespace ionhop::coeffs
