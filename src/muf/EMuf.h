#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 7 of a path pass: the E-layer MUF of the path at every hour, the lower
// of its first and last E control point, each 5 x foE x the E-hop distance
// factor, with foE = A (cos chi)^p under the sun at zenith angle chi, where
//   A = 1.5 cos(lat) + 2.25 + (0.01 - 0.007 cos(lat)) R,
//   p = 0.12 cos(lat) + 0.21 + 0.0002 R   (R the sunspot number);
// 0 at every hour on paths over 4000 km, and 0 where the sun is down.
//   reads:  path.pathLengthKm (km), path.declinationRad (rad),
//           path.eDistanceFactor (no unit), cp.eCpFirst, cp.eCpLast,
//           cp.cpLat, cp.cpLong of those (deg), circuit.sunspotNumber
//   writes: hours.eMufMhz[1..24] (MHz)
void computeEMuf(PassState& s);

}  // namespace ionhop
