#pragma once

#include <cstdint>
#include <cstdio>

#include "coefficients/CoefficientTables.h"
#include "state/Circuit.h"
#include "state/RunState.h"

namespace ionhop {

// The map sweep: site 2 at every cell centre of the grid, rows north to
// south, columns west to east, each grid point's two records appended to
// outFile in that order; progress after each point and the timing line at
// the end go to the console (standard error). The sweep stops at the first
// write that fails and then returns false. Grid counts must be 1 or more.
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run);
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 std::FILE* console);

// Percentage of the sweep done, truncated: (100 x done) / count, formed in 64
// bits so that grids of more than 32767 points count right.
int progressPercent(std::int64_t pointsDone, std::int64_t pointCount);

// Points per second of a sweep that took elapsedSeconds (from a sub-second
// clock); 0 when no time could be measured, so the figure is always finite.
double pointsPerSecond(std::int64_t pointCount, double elapsedSeconds);

}  // namespace ionhop
