#pragma once

// A coverage sweep: site 1 fixed, site 2 moved over a latitude/longitude grid,
// as the map mode does, with every grid point's per-path, per-hour results.
// Many threads compute the points; the results reach the caller in sweep
// order (rows north to south, columns west to east), a block at a time, so
// that memory stays bounded for any grid.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ionhop/Circuit.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Prediction.h"
#include "ionhop/Export.h"

namespace ionhop {

// Cell centres of the grid: row latitudes from north to south and column
// longitudes from west to east, degrees, formed by repeated subtraction or
// addition of the step from the first centre, as the sweep advances.
struct CoverageGrid {
  std::vector<double> rowLatDeg;
  std::vector<double> colLongDeg;
  std::int64_t pointCount() const {
    return static_cast<std::int64_t>(rowLatDeg.size()) *
           static_cast<std::int64_t>(colLongDeg.size());
  }
};

// The grid of circuit.gridLatCount rows and circuit.gridLongCount columns
// (each 1 or more) over the whole earth.
IONHOP_API CoverageGrid coverageGridOf(const Circuit& circuit);

// The results at one grid point, indexed [path][hour - 1] (path 0 short, 1 long).
struct CoveragePoint {
  std::array<std::array<double, kHoursPerDay>, 2> mufMhz{};
  std::array<std::array<double, kHoursPerDay>, 2> fotMhz{};
  std::array<std::array<double, kHoursPerDay>, 2> lufMhz{};
  // [path][hour - 1][user frequency 0..userFrequencyCount - 1], dB above 1 uV/m
  std::array<std::array<std::array<std::int16_t, kMaxUserFrequencies>, kHoursPerDay>, 2>
      fieldStrengthDb{};
};

// Consecutive grid points in sweep order: point firstPoint + i is points[i];
// grid point p lies in row p / columns, column p % columns.
struct CoverageBlock {
  std::int64_t firstPoint = 0;
  std::vector<CoveragePoint> points;
  // What CoverageOptions::onComputed made of the block (an encoded and
  // compressed record, say); empty without it.
  std::string payload = {};
};

// Receives the blocks in sweep order, one call at a time; returning false
// stops the sweep (no later block is delivered).
using CoverageSink = std::function<bool(const CoverageBlock&)>;

// Called after each delivered block with the points delivered so far and the
// grid's point count, on the thread that delivered it.
using CoverageProgress = std::function<void(std::int64_t pointsDone, std::int64_t pointCount)>;

struct CoverageOptions {
  unsigned threads = 0;                       // 0: the CPUs this process may run on
  CoverageProgress progress;                  // optional
  const std::atomic<bool>* cancel = nullptr;  // optional: set to true to stop soon
  // Optional: called on the thread that computed a block, as soon as it is
  // computed and before it waits for its turn, with blocks of the sweep side
  // by side on several threads; what it leaves in block.payload reaches the
  // sink with the block. An exception from it ends the sweep as a grid
  // point's failure does.
  std::function<void(CoverageBlock& block)> onComputed;
};

enum class SweepOutcome {
  kCompleted,      // every point delivered
  kStoppedBySink,  // the sink returned false
  kCancelled,      // *cancel became true; the points delivered before stand
};

// Sweeps site 2 of circuit over grid and hands the results to sink. The
// results are the same, bit for bit, for every thread count. A
// PredictionError of any grid point ends the sweep and is thrown from here,
// in the calling thread.
IONHOP_API SweepOutcome sweepCoverage(const Circuit& circuit, const CoefficientTables& tables,
                                      const CoverageGrid& grid, const CoverageOptions& options,
                                      const CoverageSink& sink);

// The CPUs this process may run on (its affinity mask), at least 1.
IONHOP_API unsigned availableCpuCount();

}  // namespace ionhop
