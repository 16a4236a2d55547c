#include <cmath>
#include <limits>

#include "ionhop/Reliability.h"
#include "reliability/ReliabilityBounds.h"

namespace ionhop {
namespace {

// The within-hour deviations join the day-to-day ones in the root sum of squares.
double rootSumOfSquares(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

// P.842's hyperbola: 0.5 at the median, 0.9 and 0.1 one decile away.
constexpr double kHyperbolaTop = 1.30;
constexpr double kHyperbolaScale = 0.80;
constexpr double kHyperbolaBottom = 0.30;
// The ITS programs' normal distribution: a decile deviation over 1.28 is the standard deviation.
constexpr double kDecileOverSigma = 1.28;

}  // namespace

Snr snrOf(double signalDbw, const NoiseComponent& totalNoise, const SignalDeciles& dayToDay) {
  Snr s;
  s.medianDbHz = signalDbw - noiseDbwHzOf(totalNoise.faDb);
  s.upperDb = rootSumOfSquares(totalNoise.lowerDecileDb, dayToDay.upperDb,
                               kSignalWithinHourDeciles.upperDb);
  s.lowerDb = rootSumOfSquares(totalNoise.upperDecileDb, dayToDay.lowerDb,
                               kSignalWithinHourDeciles.lowerDb);
  return s;
}

double snrInBandwidthDb(double snrDbHz, double bandwidthHz) {
  return snrDbHz - 10.0 * std::log10(bandwidthHz);
}

double basicCircuitReliability(const Snr& snr, double requiredSnrDbHz) {
  const double x = snr.medianDbHz - requiredSnrDbHz;
  if (x >= 0.0) return std::fmin(kHyperbolaTop - kHyperbolaScale / (1.0 + x / snr.lowerDb), 1.0);
  return std::fmax(kHyperbolaScale / (1.0 - x / snr.upperDb) - kHyperbolaBottom, 0.0);
}

double leastSnrMarginForReliabilityDb(double requiredReliability, double leastNoiseUpperDb,
                                      double leastDayToDayLowerDb) {
  if (!(requiredReliability > kHyperbolaTop - kHyperbolaScale))
    return -std::numeric_limits<double>::infinity();
  // Where x >= 0: 1.30 - 0.80 / (1 + x / L) >= R when x >= L (0.80 / (1.30 - R) - 1),
  // and the SNR's lower decile deviation L grows with each of its parts.
  if (!(requiredReliability < kHyperbolaTop)) return std::numeric_limits<double>::infinity();
  const double leastLowerDb = rootSumOfSquares(std::fmax(leastNoiseUpperDb, 0.0), leastDayToDayLowerDb,
                                               kSignalWithinHourDeciles.lowerDb);
  return leastLowerDb * (kHyperbolaScale / (kHyperbolaTop - requiredReliability) - 1.0);
}

double normalCircuitReliability(const Snr& snr, double requiredSnrDbHz) {
  const double x = snr.medianDbHz - requiredSnrDbHz;
  const double sigma = (x >= 0.0 ? snr.lowerDb : snr.upperDb) / kDecileOverSigma;
  // 1 - Phi(-x / sigma) = Phi(x / sigma).
  return 0.5 * std::erfc(-x / sigma / std::sqrt(2.0));
}

}  // namespace ionhop
