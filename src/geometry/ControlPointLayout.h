#pragma once

#include "state/PassState.h"

namespace ionhop {

// Distance factors, control-point slot bounds, control-point positions and the
// orientation coefficients of the path.
void computeControlPoints(PassState& s);

}  // namespace ionhop
