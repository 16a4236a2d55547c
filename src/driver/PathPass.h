#pragma once

#include "state/PassState.h"

namespace ionhop {

// One path pass for s.pathSelector: every computing step in its fixed order,
// from the path geometry to the field strengths of every hour and frequency.
void computePathPass(PassState& s);

}  // namespace ionhop
