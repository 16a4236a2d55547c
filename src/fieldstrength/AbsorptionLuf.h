#pragma once

#include "state/PassState.h"

namespace ionhop {

// Amplitude of the winter anomaly of absorption by month number 1..12 (index 0
// is never read): largest in the depth of winter, none from April to September.
// The months are northern; a southern control point reads the month six later.
inline constexpr double winterAnomalyTable[13] = {
    0.0, 2.2, 1.4, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.3, 1.4, 2.2};

// Absorption-limited LUF of every hour, held at or above the LUF floor.
void computeAbsorptionLuf(PassState& s);

// Winter-anomaly factor of a control point at latDeg (degrees, north positive).
double winterAnomalyFactor(const PassState& s, double latDeg);

// Limits the evening fall of the LUF after it drops through the threshold.
void applyLufDecay(PassState& s);

}  // namespace ionhop
