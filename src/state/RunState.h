#pragma once

#include <cstdint>
#include <cstdio>

namespace ionhop {

// Run-wide driver state: files, mode, grid steps and sweep progress. The
// position of the current grid point belongs to each sweep worker (the site 2
// of its own circuit copy), not to the run.
struct RunState {
  std::FILE* inFile = nullptr;
  std::FILE* outFile = nullptr;
  char lineBuffer[80] = {};
  std::int16_t mapMode = 0;
  double latStepDeg = 0.0;
  double longStepDeg = 0.0;
  std::int32_t startTime = 0;
  std::int64_t gridPointCount = 0;
  std::int64_t gridPointsDone = 0;
  std::int32_t elapsedSeconds = 0;
};

}  // namespace ionhop
