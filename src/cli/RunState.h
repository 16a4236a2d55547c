#pragma once

#include <cstdint>
#include <cstdio>

namespace ionhop {

// The command line's run: the output file, the time the run started and the
// progress of a map sweep. No path pass reads it (a pass has all it needs in
// its PassState); the position of the current grid point belongs to each
// sweep worker (the site 2 of its own circuit copy), not to the run.
struct RunState {
  std::FILE* outFile = nullptr;
  std::int32_t startTime = 0;       // wall-clock seconds, taken once the coefficient file is loaded
  std::int64_t gridPointCount = 0;  // points of the map sweep
  std::int64_t gridPointsDone = 0;  // points whose records are written
};

}  // namespace ionhop
