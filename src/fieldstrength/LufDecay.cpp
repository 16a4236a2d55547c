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
  const double* const absorptionLufMhz = s.hours.absorptionLufMhz;
  double* const lufMhz = s.hours.lufMhz;
  const double thresholdMhz = s.path.lufThresholdMhz;
  const double floorMhz = s.path.lufFloorMhz;

  // The LUF is the absorption LUF but in the hours limited below.
  for (int h = 1; h <= kHours; ++h) lufMhz[h] = absorptionLufMhz[h];

  // The first hour, counted from hour 1, at which the absorption LUF has come
  // down through the threshold: A[P] >= T >= A[H].
  const double* const a = absorptionLufMhz;
  int startHour = 0;
  int crossingHour = 0;  // set when T lies strictly inside the fall from P to H
  for (int h = 1; h <= kHours; ++h) {
    const int p = hourBefore(h);
    if (a[p] < a[h]) continue;
    if (a[h] > thresholdMhz) continue;
    if (a[h] == thresholdMhz) {
      startHour = h;
      break;
    }
    if (a[p] < thresholdMhz) continue;
    if (a[p] == thresholdMhz) {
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
    const double q = (thresholdMhz - a[h]) / (a[p] - a[h]);
    const double limitedMhz = (q * kLufFallRemainder + kLufFallPerHour) * (a[p] * kLufFallPerHour);
    lufMhz[h] = limitedMhz < floorMhz ? floorMhz : limitedMhz;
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
