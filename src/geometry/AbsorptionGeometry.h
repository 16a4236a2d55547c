#pragma once

#include "state/PassState.h"

namespace ionhop {

// Absorption hops (at most 3000 km, reflected at 300 km), their control-point
// angles, the absorption path factor, solar activity factor, LUF floor and threshold.
void computeAbsorptionGeometry(PassState& s);

}  // namespace ionhop
