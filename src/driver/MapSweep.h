#pragma once

#include <cstdio>

#include "coefficients/CoefficientTables.h"
#include "state/Circuit.h"
#include "state/RunState.h"

namespace ionhop {

// The map sweep: site 2 at every cell centre of the grid, rows north to
// south, columns west to east, each grid point's two records appended to
// outFile in that order; progress after each point and the timing line at
// the end go to standard error. Returns false if a write failed.
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run);

}  // namespace ionhop
