#include "FoF2Fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ionhop::coeffs {

namespace {

// Joint Levenberg-Marquardt steps until the relative improvement of the
// objective falls below this, or at most this many steps.
constexpr double kConvergedImprovement = 3e-4;
constexpr int kMaxJointSteps = 40;
constexpr double kInitialDamping = 1e-3;
constexpr double kDampingDecrease = 0.3;
constexpr double kDampingIncrease = 4.0;
constexpr double kMaxDamping = 1e6;

// Weights of the two ties on the monthly factors, against a sum of squared
// relative errors over all samples (some 26000 of them):
// - the spread of each band's factors over the year, which takes away the
//   near-freedom of trading an anchor season of the base against the factors
//   of the months around it;
// - the distance of every factor from 1, which fixes the free scale and keeps
//   the range of the factors such that base and factor fit in bytes together.
//   It starts weak and is tightened until they do.
constexpr double kSeasonalSpreadWeight = 0.1;
constexpr double kInitialUnitTieWeight = 0.01;
constexpr double kUnitTieGrowth = 3.0;
constexpr int kMaxTieTightenings = 8;

// Candidate peaks of the scaled base, in bytes.
constexpr int kLowestCandidatePeak = 100;
constexpr int kHighestCandidatePeak = 254;

constexpr int kMaxBaseTerms = 8;
constexpr int kJointUnknowns = kBaseUnknowns + kMonthUnknowns;

struct Sample {
  double targetKhz;
  int baseCount;
  LinearTerm base[kMaxBaseTerms];
  LinearTerm month[2];
};

std::vector<Sample> samplesOf(const FoF2CircleMeans& means, int hemisphere, int level) {
  std::vector<Sample> samples;
  samples.reserve(kMonths * kLocalHours * (kGeomagLatSteps + 1));
  for (int m1 = 1; m1 <= kMonths; ++m1)
    for (int H = 1; H <= kLocalHours; ++H)
      for (int G = 0; G <= kGeomagLatSteps; ++G) {
        Sample s{};
        s.targetKhz = means.kHz[hemisphere][level][m1 - 1][H - 1][G];
        s.baseCount = foF2BaseTerms(H, m1, G, s.base);
        foF2MonthTerms(m1, G, s.month);
        samples.push_back(s);
      }
  return samples;
}

double relativeSumOfSquares(const std::vector<Sample>& samples, const double* base,
                            const double* month) {
  double sum = 0.0;
  for (const Sample& s : samples) {
    const double model = sumTerms(s.base, s.baseCount, base) * sumTerms(s.month, 2, month);
    const double r = (model - s.targetKhz) / s.targetKhz;
    sum = sum + r * r;
  }
  return sum;
}

double bandMean(const double* month, int band) {
  double mean = 0.0;
  for (int m = 1; m <= kMonths; ++m) mean = mean + month[monthTableUnknown(m, band)];
  return mean / kMonths;
}

// The relative misfit plus both ties on the monthly factors.
double objective(const std::vector<Sample>& samples, const double* base, const double* month,
                 double unitTieWeight) {
  double sum = relativeSumOfSquares(samples, base, month);
  for (int i = 0; i < kMonthUnknowns; ++i) {
    sum = sum + unitTieWeight * ((month[i] - 1.0) * (month[i] - 1.0));
  }
  for (int b = 1; b <= kMonthTableBands; ++b) {
    const double mean = bandMean(month, b);
    for (int m = 1; m <= kMonths; ++m) {
      const double d = month[monthTableUnknown(m, b)] - mean;
      sum = sum + kSeasonalSpreadWeight * (d * d);
    }
  }
  return sum;
}

// The base that fits best for given monthly factors (linear least squares).
bool fitBase(const std::vector<Sample>& samples, const std::vector<double>& month,
             std::vector<double>& base) {
  NormalEquations eq(kBaseUnknowns);
  for (const Sample& s : samples) {
    const double factor = sumTerms(s.month, 2, month.data());
    LinearTerm row[kMaxBaseTerms];
    for (int k = 0; k < s.baseCount; ++k) row[k] = {s.base[k].unknown, s.base[k].weight * factor};
    eq.addRow(row, s.baseCount, s.targetKhz, 1.0 / (s.targetKhz * s.targetKhz));
  }
  return eq.solve(base, 0.0);
}

// The monthly factors that fit best for a given base, without ties: used once
// the base is in whole bytes, which fixes the scale.
bool fitMonth(const std::vector<Sample>& samples, const std::vector<double>& base,
              std::vector<double>& month) {
  NormalEquations eq(kMonthUnknowns);
  for (const Sample& s : samples) {
    const double value = sumTerms(s.base, s.baseCount, base.data());
    const LinearTerm row[2] = {{s.month[0].unknown, s.month[0].weight * value},
                               {s.month[1].unknown, s.month[1].weight * value}};
    eq.addRow(row, 2, s.targetKhz, 1.0 / (s.targetKhz * s.targetKhz));
  }
  return eq.solve(month, 1.0);
}

// One Levenberg-Marquardt step of base and monthly factors together. Returns
// the objective at the accepted point, or -1 when no damping improves it.
double jointStep(const std::vector<Sample>& samples, std::vector<double>& base,
                 std::vector<double>& month, double unitTieWeight, double currentObjective,
                 double& damping) {
  NormalEquations eq(kJointUnknowns);
  for (const Sample& s : samples) {
    const double value = sumTerms(s.base, s.baseCount, base.data());
    const double factor = sumTerms(s.month, 2, month.data());
    const double residual = (value * factor - s.targetKhz) / s.targetKhz;
    LinearTerm row[kMaxBaseTerms + 2];
    for (int k = 0; k < s.baseCount; ++k) {
      row[k] = {s.base[k].unknown, s.base[k].weight * factor / s.targetKhz};
    }
    for (int k = 0; k < 2; ++k) {
      row[s.baseCount + k] = {kBaseUnknowns + s.month[k].unknown,
                              s.month[k].weight * value / s.targetKhz};
    }
    eq.addRow(row, s.baseCount + 2, -residual, 1.0);
  }
  for (int i = 0; i < kMonthUnknowns; ++i) {
    const LinearTerm tie{kBaseUnknowns + i, 1.0};
    eq.addRow(&tie, 1, 1.0 - month[i], unitTieWeight);
  }
  for (int b = 1; b <= kMonthTableBands; ++b) {
    const double mean = bandMean(month.data(), b);
    for (int m = 1; m <= kMonths; ++m) {
      LinearTerm spread[kMonths];
      for (int other = 1; other <= kMonths; ++other) {
        spread[other - 1] = {kBaseUnknowns + monthTableUnknown(other, b),
                             (other == m ? 1.0 : 0.0) - 1.0 / kMonths};
      }
      eq.addRow(spread, kMonths, mean - month[monthTableUnknown(m, b)], kSeasonalSpreadWeight);
    }
  }

  while (damping < kMaxDamping) {
    NormalEquations damped = eq;
    damped.dampDiagonal(damping);
    std::vector<double> step;
    if (damped.solve(step, 0.0)) {
      std::vector<double> trialBase(base), trialMonth(month);
      for (int i = 0; i < kBaseUnknowns; ++i) trialBase[i] = trialBase[i] + step[i];
      for (int i = 0; i < kMonthUnknowns; ++i) {
        trialMonth[i] = trialMonth[i] + step[kBaseUnknowns + i];
      }
      const double trial = objective(samples, trialBase.data(), trialMonth.data(), unitTieWeight);
      if (trial < currentObjective) {
        base = trialBase;
        month = trialMonth;
        damping = damping * kDampingDecrease;
        return trial;
      }
    }
    damping = damping * kDampingIncrease;
  }
  return -1.0;
}

void jointFit(const std::vector<Sample>& samples, std::vector<double>& base,
              std::vector<double>& month, double unitTieWeight) {
  double previous = objective(samples, base.data(), month.data(), unitTieWeight);
  double damping = kInitialDamping;
  for (int step = 0; step < kMaxJointSteps; ++step) {
    const double current = jointStep(samples, base, month, unitTieWeight, previous, damping);
    if (current < 0.0) return;
    const bool converged = previous - current <= kConvergedImprovement * current;
    previous = current;
    if (converged) return;
  }
}

int roundedByte(double x) {
  const long r = std::lround(x);
  return static_cast<int>(std::clamp<long>(r, kByteMin, kByteMax));
}

bool withinBytes(const std::vector<double>& values) {
  for (double v : values) {
    if (std::lround(v) < kByteMin || std::lround(v) > kByteMax) return false;
  }
  return true;
}

// Puts a real-valued fit into bytes: for every candidate peak of the base, the
// base is scaled to it and rounded, the monthly factors refitted to the
// rounded base and rounded. Keeps the candidate that fits best among those in
// which no byte leaves the range 1..254 once rounded (or, with
// allowSaturation, among all, the bytes held to that range); returns false
// when there is none.
bool splitIntoBytes(const std::vector<Sample>& samples, const std::vector<double>& base,
                    bool allowSaturation, FoF2LevelFit& fit) {
  const double basePeak = *std::max_element(base.begin(), base.end());
  double bestSum = -1.0;
  std::vector<double> scaledBase(kBaseUnknowns), roundedBase(kBaseUnknowns),
      roundedMonth(kMonthUnknowns);
  for (int peak = kLowestCandidatePeak; peak <= kHighestCandidatePeak; ++peak) {
    const double scale = peak / basePeak;
    for (int i = 0; i < kBaseUnknowns; ++i) scaledBase[i] = base[i] * scale;
    if (!allowSaturation && !withinBytes(scaledBase)) continue;
    for (int i = 0; i < kBaseUnknowns; ++i) roundedBase[i] = roundedByte(scaledBase[i]);
    std::vector<double> refitted;
    if (!fitMonth(samples, roundedBase, refitted)) continue;
    if (!allowSaturation && !withinBytes(refitted)) continue;
    for (int i = 0; i < kMonthUnknowns; ++i) roundedMonth[i] = roundedByte(refitted[i]);
    const double sum = relativeSumOfSquares(samples, roundedBase.data(), roundedMonth.data());
    if (bestSum < 0.0 || sum < bestSum) {
      bestSum = sum;
      for (int i = 0; i < kBaseUnknowns; ++i) fit.base[i] = static_cast<int>(roundedBase[i]);
      for (int i = 0; i < kMonthUnknowns; ++i) {
        fit.monthFactor[i] = static_cast<int>(roundedMonth[i]);
      }
    }
  }
  if (bestSum < 0.0) return false;
  fit.fitsInBytes = !allowSaturation;
  fit.rmsRelativeRounded = std::sqrt(bestSum / static_cast<double>(samples.size()));
  return true;
}

bool fitLevel(const FoF2CircleMeans& means, int hemisphere, int level, FoF2LevelFit& fit) {
  const std::vector<Sample> samples = samplesOf(means, hemisphere, level);
  const double count = static_cast<double>(samples.size());

  // Start from monthly factors of 1 and the base that fits them.
  std::vector<double> month(kMonthUnknowns, 1.0);
  std::vector<double> base;
  if (!fitBase(samples, month, base)) return false;
  double unitTieWeight = kInitialUnitTieWeight;
  for (int attempt = 0; attempt <= kMaxTieTightenings; ++attempt) {
    jointFit(samples, base, month, unitTieWeight);
    fit.rmsRelativeContinuous =
        std::sqrt(relativeSumOfSquares(samples, base.data(), month.data()) / count);
    fit.unitTieWeight = unitTieWeight;
    if (splitIntoBytes(samples, base, false, fit)) break;
    if (attempt == kMaxTieTightenings && !splitIntoBytes(samples, base, true, fit)) return false;
    unitTieWeight = unitTieWeight * kUnitTieGrowth;
  }
  fit.baseMin = *std::min_element(fit.base, fit.base + kBaseUnknowns);
  fit.baseMax = *std::max_element(fit.base, fit.base + kBaseUnknowns);
  fit.monthMin = *std::min_element(fit.monthFactor, fit.monthFactor + kMonthUnknowns);
  fit.monthMax = *std::max_element(fit.monthFactor, fit.monthFactor + kMonthUnknowns);
  return true;
}

}  // namespace

bool fitFoF2Tables(const FoF2CircleMeans& means, FoF2Fit& fit) {
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere)
    for (int level = 0; level < kSolarLevels; ++level)
      if (!fitLevel(means, hemisphere, level, fit.level[hemisphere][level])) return false;
  return true;
}

}  // namespace ionhop::coeffs
