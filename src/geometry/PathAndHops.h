#pragma once

#include "state/PassState.h"

namespace ionhop {

// Path of the current pass, E and F hop counts for the minimum elevation
// angle, hop lengths and control-point slots 1..5.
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
