#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 1 of a path pass: the path of this pass (short or long great circle),
// the fewest E and F hops whose elevation reaches the minimum angle, the hop
// lengths and the angles of control-point slots 1 to 5.
//   reads:  circuit.month, circuit.lat1, long1, lat2, long2 (deg),
//           circuit.minAngleDeg (deg), pathSelector
//   writes: path.declinationRad (rad, of the month), path.lat1Rad, long1Rad,
//           lat2Rad, long2Rad (rad), path.shortPathAngle, path.pathAngle (rad),
//           path.pathLengthKm (km), path.eHopCount, path.fHopCount,
//           path.eHopKm, path.fHopKm (km),
//           cp.cpAngle[1..5] (rad from site 2: midpoint, half an F hop from
//           site 2 and from site 1, half an E hop from site 2 and from site 1)
// The hop elevation is that of elevationAngle (ElevationAngle.h), the E hops
// reflected at 110 km, the F hops at 300 km.
void computePathAndHops(PassState& s);

// Short great-circle central angle between two sites (radians), the arc
// cosine of the angle's cosine formed from the arc tangent.
double shortPathAngleRad(double lat1Rad, double long1Rad, double lat2Rad, double long2Rad);

// Sites closer than this to each other, or to each other's antipode, have no
// defined great-circle path: there the cosine of the central angle is 1 or
// -1 up to rounding (its rounding alone moves the angle by some 1e-8 rad,
// 0.1 m), so rounding would choose the path's direction and length.
inline constexpr double kMinSiteSeparationKm = 0.01;

// True when the circuit's two sites have a great-circle path: the short-path
// angle, formed as the path pass forms it, is at least kMinSiteSeparationKm
// from 0 and from pi (a nan angle, the arc cosine undefined, has none).
bool sitesDefinePath(const Circuit& c);

}  // namespace ionhop
