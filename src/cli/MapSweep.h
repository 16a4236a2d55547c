#pragma once

#include <cstdint>
#include <cstdio>

#include "RunState.h"
#include "ionhop/Circuit.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"

namespace ionhop {

// The cell centres of the map grid (coverageGridOf).
using SweepGrid = CoverageGrid;

// Fills the step sizes and the point count of run and returns the grid.
SweepGrid sweepGridOf(const Circuit& circuit, RunState& run);

// Worker threads of the map sweep: one per CPU this process may run on.
unsigned sweepThreadCount();

// The map file of a sweep: site 2 at every cell centre of the grid, rows
// north to south, columns west to east, each grid point's two records
// appended to outFile in that order; progress after each point and the
// timing line at the end go to the console (standard error unless given;
// none when console is null). threadCount threads compute the grid points
// (sweepCoverage); the map file and the console text are the same for every
// thread count. Without a thread count, sweepThreadCount(). The sweep stops
// at the first write that fails and then returns false. Grid counts must be
// 1 or more.
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run);
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 unsigned threadCount, std::FILE* console);

// Percentage of the sweep done, truncated: (100 x done) / count, formed in 64
// bits so that grids of more than 32767 points count right.
int progressPercent(std::int64_t pointsDone, std::int64_t pointCount);

// Points per second of a sweep that took elapsedSeconds (from a sub-second
// clock); 0 when no time could be measured, so the figure is always finite.
double pointsPerSecond(std::int64_t pointCount, double elapsedSeconds);

}  // namespace ionhop
