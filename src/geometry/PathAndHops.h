#pragma once

#include "state/PassState.h"

namespace ionhop {

// Path of the current pass, E and F hop counts for the minimum elevation
// angle, hop lengths and control-point slots 1..5.
void computePathAndHops(PassState& s);

}  // namespace ionhop
