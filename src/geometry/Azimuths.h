#pragma once

#include "state/PassState.h"

namespace ionhop {

// Bearings at site 1 and site 2 along the path of the current pass.
void computeAzimuths(PassState& s);

}  // namespace ionhop
