#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 5 of a path pass: the MUF and the FOT of every F2 control point at
// every hour, the mean M(3000)F2 of each hour and the mean gyro term.
//   reads:  circuit.month, circuit.sunspotNumber, cp.f2CpLast,
//           cp.cpLat[1..f2CpLast], cp.cpLong[1..f2CpLast] (deg),
//           path.fDistanceFactor (no unit), the coefficient tables
//   writes: hours.cpMufMhz[1..f2CpLast][1..24], hours.cpFotMhz[...][1..24]
//           (MHz), hours.m3000F2[1..24] (no unit, mean over control points 1
//           to f2CpLast), hours.meanGyroFreqMhz (MHz, the same mean)
// Control point 1 (the midpoint) is evaluated on every path, also when the
// F2 control points are 2 and 3. With fz = foF2 + fH / 2 (fH the gyro term)
// and f4 = 1.1 foF2 M(3000)F2 at a control point (hopMufMhz, F2LayerParams.h),
//   MUF = fz + (f4 - fz) fD,  fD = path.fDistanceFactor,
// and the FOT the same with foF2 / FOT ratio x 0.96 for foF2.
// Source: the basic MUF fBM of ITU-R P.533-12, Annex 1, Section 5.3 (paths
// longer than 7000 km), with its distance factor fD in hundreds of miles
// (DistanceFactors.h), for every path length, and with this model's F2-layer
// tables (not the CCIR maps).
void computeHourlyMuf(PassState& s);

}  // namespace ionhop
