#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 4 of a path pass: the hop distance factors, which slots are the F2 and
// the E control points, the position of every control point and the
// orientation coefficients of the path.
//   reads:  path.eHopKm, path.fHopKm (km), path.fHopCount, path.lat1Rad,
//           long1Rad, lat2Rad, long2Rad (rad), path.pathAngle (rad),
//           path.azimuth2Deg (deg), cp.cpAngle[1..absCpLast] (rad), cp.absCpLast
//   writes: path.eDistanceFactor, path.fDistanceFactor (no unit,
//           DistanceFactors.h), cp.f2CpFirst, f2CpLast, eCpFirst, eCpLast
//           (slots 1..1 on a one-hop path, else 2..3 and 4..5),
//           cp.cpLat[1..absCpLast], cp.cpLong[1..absCpLast] (deg, north and
//           east, longitude -180..180),
//           path.orientCoefRatio, orientCoefCubeRoot, orientCoefMinSq (no
//           unit: 0.1, 1.2, 0.6 on an east-west path, 0.2, 0.2, 0.4 on a
//           north-south one, linear in the angle between)
// Source: the orientation coefficients are W, X and Y of the upper reference
// frequency of ITU-R P.533-12, Annex 1, Section 5.3 (paths longer than
// 7000 km; Section 5.2 of P.533-7).
void computeControlPoints(PassState& s);

}  // namespace ionhop
