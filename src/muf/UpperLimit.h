#pragma once

#include "state/PassState.h"

namespace ionhop {

// The UTC hour nearest to local noon at longitude longDeg (-180..180), 1..24.
int noonHourUtc(double longDeg);

// Step 6 of a path pass, once for each control point k = 1..f2CpLast: the
// upper limit frequency of control point k at every hour,
//   U = M a (1.2 + X ((Mn / M)^0.33333 - 1) + W (M / Mn) + Y (Mmin / Mn)^2),
// M the hour's MUF, Mn that of the UTC hour nearest local noon at the point,
// Mmin the least of the day, W, X, Y the orientation coefficients, and
// a = 2 - (D / 4000)^2 on a path of D <= 4000 km, else 1.
//   reads:  path.pathLengthKm (km), path.orientCoefRatio (W),
//           orientCoefCubeRoot (X), orientCoefMinSq (Y), cp.cpLong[k] (deg),
//           hours.cpMufMhz[k][1..24] (MHz)
//   writes: hours.cpUpperLimitMhz[k][1..24] (MHz)
// Source: the upper reference frequency fM = K fBM of ITU-R P.533-12,
// Annex 1, Section 5.3 (paths longer than 7000 km); the factor a and the
// exponent 0.33333 for a cube root are this model's own.
void computeUpperLimit(PassState& s, int k);

}  // namespace ionhop
