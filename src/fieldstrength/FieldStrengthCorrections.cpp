#include "fieldstrength/FieldStrength.h"
#include "fieldstrength/FieldStrengthTables.h"

#include <cmath>
#include <string>

#include "state/PredictionGuard.h"

namespace ionhop {

namespace {

// Paths beyond this length get no above-MUF correction; shorter ones a share
// (4000 - D) / 4000 of it.
constexpr double kAboveMufMaxPathKm = 4000.0;

// f/MUF beyond this counts as this; a decile ratio below the lower bound as it.
constexpr double kRatioUpperBound = 5.0;
constexpr double kDecileRatioLowerBound = 0.1;

// The decile axis steps by 0.1 in f/MUF up to 2, then by 0.5 up to 5.
constexpr double kDecileFineEndRatio = 2.0;
constexpr double kDecileFineStepsPerUnit = 10.0;
constexpr double kDecileCoarseStepsPerUnit = 2.0;
constexpr int kDecileFineEndIndex = 20;
constexpr int kDecileLastInterval = 25;

constexpr int kMedianPercent = 50;
constexpr int kUpperDecilePercent = 10;

[[noreturn]] void throwFrequencyRatio(double ratio, double freqMhz) {
  char where[64];
  std::snprintf(where, sizeof where, "at a frequency of %g MHz", freqMhz);
  throwPredictionError("a frequency-to-MUF ratio", ratio, where);
}

}  // namespace

double aboveMufCorrection(double pathLengthKm, double freqMhz, double mufMhz) {
  if (pathLengthKm > kAboveMufMaxPathKm) return 0.0;

  double x = freqMhz / mufMhz;
  if (!std::isfinite(x)) throwFrequencyRatio(x, freqMhz);
  if (x < 1.0) return 0.0;
  if (x > kRatioUpperBound) x = kRatioUpperBound;

  // First table interval that holds x; x in [1, 5] always finds one.
  int i = 1;
  while (i < 3 && !(aboveMufRatioTable[i] <= x && x <= aboveMufRatioTable[i + 1])) ++i;

  const double y = (aboveMufDbTable[i + 1] - aboveMufDbTable[i]) *
                       ((x - aboveMufRatioTable[i]) /
                        (aboveMufRatioTable[i + 1] - aboveMufRatioTable[i])) +
                   aboveMufDbTable[i];
  return (kAboveMufMaxPathKm - pathLengthKm) * y / kAboveMufMaxPathKm;
}

double percentOfTimeCorrection(int percentOfTime, double freqMhz, double mufMhz) {
  const int percent = percentOfTime;
  if (percent == kMedianPercent) return 0.0;

  // 10 % raises the median to the upper decile; every other value lowers it to
  // the lower decile.
  const std::int16_t* const row = percent == kUpperDecilePercent ? upperDecileDb : lowerDecileDb;
  const double sign = percent == kUpperDecilePercent ? 1.0 : -1.0;

  double c = freqMhz / mufMhz;
  // c becomes an index of the decile tables.
  if (!std::isfinite(c)) throwFrequencyRatio(c, freqMhz);
  if (c > kRatioUpperBound) {
    c = kRatioUpperBound;
  } else if (c < kDecileRatioLowerBound) {
    c = kDecileRatioLowerBound;
  }

  int e;
  if (c > kDecileFineEndRatio) {
    e = static_cast<int>((c - kDecileFineEndRatio) * kDecileCoarseStepsPerUnit +
                         kDecileFineEndIndex);
  } else {
    e = static_cast<int>(c * kDecileFineStepsPerUnit);
  }
  if (e > kDecileLastInterval) e = kDecileLastInterval;

  const double frac = (kDecileFineStepsPerUnit * c - decileRatioAxis[e]) /
                      (decileRatioAxis[e + 1] - decileRatioAxis[e]);
  return (row[e] + (row[e + 1] - row[e]) * frac) * sign;
}

}  // namespace ionhop
