#pragma once

#include "state/PassState.h"

namespace ionhop {

// Absorption-limited LUF of every hour, held at or above the LUF floor.
void computeAbsorptionLuf(PassState& s);

// Winter-anomaly factor of a control point at latDeg (degrees, north positive).
double winterAnomalyFactor(const PassState& s, double latDeg);

// Limits the evening fall of the LUF after it drops through the threshold.
void applyLufDecay(PassState& s);

}  // namespace ionhop
