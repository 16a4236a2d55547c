#pragma once

#include "state/PassState.h"

namespace ionhop {

// Hourly E-layer MUF of the path (0 for paths over 4000 km).
void computeEMuf(PassState& s);

}  // namespace ionhop
