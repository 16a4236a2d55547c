#pragma once

#include <cstdio>
#include <vector>

#include "coefficients/CoefficientTables.h"
#include "state/Circuit.h"
#include "state/RunState.h"

namespace ionhop {

// The cell centres of the map grid: row latitudes from north to south and
// column longitudes from west to east, each formed by repeated subtraction or
// addition of the step from the first centre, exactly as the sweep advances.
struct SweepGrid {
  std::vector<double> rowLatDeg;
  std::vector<double> colLongDeg;
  double lastLatDeg = 0.0;   // the latitude that ended the row loop
  double lastLongDeg = 0.0;  // the longitude that ended the column loop
};

// Fills the step sizes and the point count of run and returns the grid.
SweepGrid sweepGridOf(const Circuit& circuit, RunState& run);

// Worker threads of the map sweep: one per hardware thread, at least one.
unsigned sweepThreadCount();

// The map sweep: site 2 at every cell centre of the grid, rows north to
// south, columns west to east, each grid point's two records appended to
// outFile in that order; progress after each point and the timing line at
// the end go to console. threadCount threads compute the grid points, each
// with its own pass state; the map file and the console text are the same
// for every thread count. Returns false if a write failed.
bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 unsigned threadCount, std::FILE* console = stderr);

}  // namespace ionhop
