#include "fieldstrength/AbsorptionLuf.h"

namespace ionhop {

namespace {

// After the evening fall through the threshold the LUF may drop to at most this
// share of the hour before, for this many hours.
constexpr double kLufFallPerHour = 0.795;
constexpr double kLufFallRemainder = 0.205;  // 1 - kLufFallPerHour
constexpr int kLimitedHours = 3;

int hourBefore(int h) { return h == 1 ? kHours : h - 1; }

}  // namespace

void applyLufDecay(PassState& s) {
  double* const lufMhz = s.hours.lufMhz;
  const double thresholdMhz = s.path.lufThresholdMhz;
  const double floorMhz = s.path.lufFloorMhz;

  // The first hour, counted from hour 1, at which the LUF has come down through
  // the threshold: L[P] >= T >= L[H].
  int startHour = 0;
  int crossingHour = 0;  // set when T lies strictly inside the fall from P to H
  for (int h = 1; h <= kHours; ++h) {
    const int p = hourBefore(h);
    if (lufMhz[p] < lufMhz[h]) continue;
    if (lufMhz[h] > thresholdMhz) continue;
    if (lufMhz[h] == thresholdMhz) {
      startHour = h;
      break;
    }
    if (lufMhz[p] < thresholdMhz) continue;
    if (lufMhz[p] == thresholdMhz) {
      startHour = p;
      break;
    }
    startHour = h;
    crossingHour = h;
    break;
  }
  if (startHour == 0) return;

  if (crossingHour != 0) {
    // q: the part of the hour from P to H that lies after the crossing of T.
    const int h = crossingHour;
    const int p = hourBefore(h);
    const double q = (thresholdMhz - lufMhz[h]) / (lufMhz[p] - lufMhz[h]);
    lufMhz[h] = (q * kLufFallRemainder + kLufFallPerHour) * (lufMhz[p] * kLufFallPerHour);
    if (lufMhz[h] < floorMhz) lufMhz[h] = floorMhz;
  }

  // Each limited hour is held against the already limited hour before it.
  for (int i = 1; i <= kLimitedHours; ++i) {
    int n = startHour + i;
    if (n > kHours) n = n - kHours;
    const int m = hourBefore(n);
    if (lufMhz[n] < lufMhz[m] * kLufFallPerHour) lufMhz[n] = lufMhz[m] * kLufFallPerHour;
  }
}

}  // namespace ionhop
