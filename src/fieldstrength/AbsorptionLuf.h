#pragma once

#include "state/PassState.h"

namespace ionhop {

// Amplitude of the winter anomaly of absorption by month number 1..12 (index 0
// is never read): largest in the depth of winter, none from April to September.
// The months are northern; a southern control point reads the month six later.
inline constexpr double winterAnomalyTable[13] = {
    0.0, 2.2, 1.4, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.3, 1.4, 2.2};

// Step 8 of a path pass: the absorption-limited LUF of every hour,
//   A = sqrt(sum over the absorption points of sqrt(cos chi) x W)
//       x path.solarActivityFactor x path.absorptionPathFactor - fH,
// chi the sun's zenith angle at the point (cos chi held at 0 at night), W its
// winter-anomaly factor and fH the mean gyro term; held at or above the LUF
// floor, which a negative sum also gives.
//   reads:  cp.absCpFirst, cp.absCpLast, cp.cpLat, cp.cpLong of those (deg),
//           path.declinationRad (rad), path.solarActivityFactor,
//           path.absorptionPathFactor (MHz), path.lufFloorMhz (MHz),
//           hours.meanGyroFreqMhz (MHz), and what winterAnomalyFactor reads
//   writes: hours.absorptionLufMhz[1..24] (MHz)
// Source: the form of the lower reference frequency fL of ITU-R P.533-12,
// Annex 1, Section 5.3 (paths longer than 7000 km), with this model's
// winter-anomaly factor
// taken at each point inside the sum.
void computeAbsorptionLuf(PassState& s);

// Winter-anomaly factor of a control point at latDeg (degrees, north
// positive), no unit: (1 - 0.005 R) g r + 1, g the table value of the month
// (a southern point reads the month six later) on a ramp from 0 at 35
// degrees to 1 at 60 degrees and back to 0 at the pole, r = min(1, 1000 / D).
//   reads:  circuit.month, circuit.sunspotNumber (R), path.pathLengthKm (D, km)
double winterAnomalyFactor(const PassState& s, double latDeg);

// Step 9 of a path pass: the LUF, the absorption LUF with its evening fall
// limited. From the first hour at which the absorption LUF comes down
// through the threshold (counted from hour 1, round the day), that hour and
// the three after it fall to no less than 0.795 times the hour before; the
// hour in which the threshold is crossed is interpolated within the hour.
//   reads:  hours.absorptionLufMhz[1..24], path.lufThresholdMhz,
//           path.lufFloorMhz (MHz)
//   writes: hours.lufMhz[1..24] (MHz)
// Source: the evening fall of fL of ITU-R P.533-12, Annex 1, Section 5.3
// (paths longer than 7000 km), with 0.795 for its 0.7945.
void applyLufDecay(PassState& s);

}  // namespace ionhop
