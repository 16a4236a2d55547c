#include "muf/UpperLimit.h"

#include <cmath>

#include "state/Constants.h"
#include "state/PredictionGuard.h"
#include "state/RoundToInt.h"

namespace ionhop {
namespace {

// Paths up to this length widen the upper limit by the distance weight.
constexpr double kUpperLimitShortPathKm = 4000.0;

// Exponent of the MUF ratio term: the stored constant, not an exact third.
constexpr double kUpperLimitExponent = 0.33333;

// The upper limit at the noon hour, before the orientation terms, is this
// many times the noon MUF.
constexpr double kUpperLimitBase = 1.2;


}  // namespace

int noonHourUtc(double longDeg) {
  int n = roundToInt(kNoonHour - longDeg / kDegPerHour);
  if (n < 1) n = n + kHours;
  return n;
}

void computeUpperLimit(PassState& s, int k) {
  const PathGeometry& g = s.path;
  const double* muf = s.hours.cpMufMhz[k];
  double* upper = s.hours.cpUpperLimitMhz[k];

  double a = 1.0;
  if (g.pathLengthKm <= kUpperLimitShortPathKm) {
    const double r = g.pathLengthKm / kUpperLimitShortPathKm;
    a = 2.0 - r * r;
  }

  const int N = noonHourUtc(s.cp.cpLong[k]);
  const double Mn = muf[N];

  double Mmin = muf[1];
  for (int h = 2; h <= kHours; ++h) {
    if (muf[h] < Mmin) Mmin = muf[h];
  }

  const double minRatio = Mmin / Mn;
  const double q = g.orientCoefMinSq * (minRatio * minRatio);

  for (int h = 1; h <= kHours; ++h) {
    const double M = muf[h];
    upper[h] = M * a *
               (kUpperLimitBase +
                g.orientCoefCubeRoot * (std::pow(Mn / M, kUpperLimitExponent) - 1.0) +
                g.orientCoefRatio * (M / Mn) + q);
    requireFinite(upper[h], "an upper limit (MHz)", h, k);
  }
}

}  // namespace ionhop
