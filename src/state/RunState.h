#pragma once

#include <cstdint>
#include <cstdio>

namespace ionhop {

// Run-wide driver state: files, mode and sweep position.
struct RunState {
  std::FILE* inFile = nullptr;
  std::FILE* outFile = nullptr;
  char lineBuffer[80] = {};
  std::int16_t mapMode = 0;
  double latStepDeg = 0.0;
  double longStepDeg = 0.0;
  double gridLatDeg = 0.0;
  double gridLongDeg = 0.0;
  std::int32_t startTime = 0;
  std::int64_t gridPointCount = 0;
  std::int64_t gridPointsDone = 0;
  std::int32_t elapsedSeconds = 0;
};

}  // namespace ionhop
