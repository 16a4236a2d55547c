#pragma once

// A coverage sweep with a deadline: a watchdog sets the sweep's cancel flag
// when the deadline passes, so that a request never computes for longer than
// the server allows.

#include <chrono>

#include "ionhop/Coverage.h"

namespace ionhop::server {

// withReception: also each point's SNR and reliability (CoverageOptions).
// Work on each block on the thread that computed it (CoverageOptions::onComputed).
using CoverageBlockWork = std::function<void(CoverageBlock& block)>;

SweepOutcome sweepUntil(const Circuit& circuit, const CoefficientTables& tables,
                        const CoverageGrid& grid, unsigned threads,
                        std::chrono::steady_clock::time_point deadline,
                        const CoverageSink& sink, const CoverageBlockWork& onComputed = {},
                        bool withReception = false);

}  // namespace ionhop::server
