#pragma once

#include "state/PassState.h"

namespace ionhop {

// MUF and FOT of control points 1..f2CpLast for every hour, the mean
// M(3000)F2 of each hour and the mean gyro term of the control points.
void computeHourlyMuf(PassState& s);

// The UTC hour nearest to local noon at longitude longDeg (-180..180), 1..24.
int noonHourUtc(double longDeg);

// Upper limit frequency of control point k for every hour.
void computeUpperLimit(PassState& s, int k);

// Combines the control points and the E-layer MUF into the path values
// (mufMhz, fotMhz, upperLimitMhz); the control-point tables stay as they are.
void combinePath(PassState& s);

}  // namespace ionhop
