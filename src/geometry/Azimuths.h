#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 3 of a path pass: the bearings at both sites along the path of this
// pass (those of the short path turned by 180 degrees on the long path).
//   reads:  path.lat1Rad, long1Rad, lat2Rad, long2Rad, path.shortPathAngle
//           (rad), pathSelector
//   writes: path.azimuth1Deg (deg at site 1 toward site 2),
//           path.azimuth2Deg (deg at site 2 toward site 1), both clockwise
//           from north, 0..360
void computeAzimuths(PassState& s);

}  // namespace ionhop
