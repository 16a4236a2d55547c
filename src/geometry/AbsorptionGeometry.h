#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 2 of a path pass: the absorption hops (at most 3000 km, reflected at
// 300 km), the angles of their control points (where each ray crosses 90 km)
// and the path terms of the absorption LUF.
//   reads:  path.pathLengthKm (km), path.pathAngle (rad), path.fHopCount,
//           circuit.sunspotNumber
//   writes: path.absHopCount, cp.absCpFirst, cp.absCpLast,
//           cp.cpAngle[absCpFirst..absCpLast] (rad from site 2),
//           path.slantPathKm (km, the whole slant ray path of the hops),
//           path.absorptionPathFactor (MHz, 5.3 / sqrt(cos i90 ln(9.5e6 / p'))
//           with i90 the incidence at 90 km and p' the slant path in km),
//           path.solarActivityFactor (sqrt(1 + 0.009 R), no unit),
//           path.lufFloorMhz (MHz, sqrt(D / 3000), D in km),
//           path.lufThresholdMhz (MHz, twice the floor)
// With one absorption hop and one F hop the two absorption points take slots
// 2 and 3 (the half-F-hop angles computePathAndHops left there are no
// control points on a one-hop path, whose F2 and E control point is slot 1
// alone); else they take slots 6 on.
// Source: the terms of the lower reference frequency fL of ITU-R P.533-12,
// Annex 1, Section 5.3 (paths longer than 7000 km), with 0.008999999 for its
// 0.009.
void computeAbsorptionGeometry(PassState& s);

}  // namespace ionhop
