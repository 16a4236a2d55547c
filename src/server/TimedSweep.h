#pragma once

// A coverage sweep with a deadline: a watchdog sets the sweep's cancel flag
// when the deadline passes, so that a request never computes for longer than
// the server allows.

#include <chrono>

#include "ionhop/Coverage.h"

namespace ionhop::server {

SweepOutcome sweepUntil(const Circuit& circuit, const CoefficientTables& tables,
                        const CoverageGrid& grid, unsigned threads,
                        std::chrono::steady_clock::time_point deadline,
                        const CoverageSink& sink);

}  // namespace ionhop::server
