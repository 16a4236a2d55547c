#include "driver/MapSweep.h"

#include <chrono>
#include <ctime>
#include <string>

#include "driver/Prediction.h"
#include "state/PassState.h"

namespace ionhop {

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run) {
  const auto startSteady = std::chrono::steady_clock::now();
  PassState s;
  s.circuit = circuit;
  s.coefficients = &tables;
  std::string out;
  bool writeOk = true;

  run.latStepDeg = 180.0 / circuit.gridLatCount;
  run.longStepDeg = 360.0 / circuit.gridLongCount;
  run.gridPointCount = static_cast<std::int64_t>(circuit.gridLatCount) * circuit.gridLongCount;
  // Cell centres advanced by repeated addition, as the map layout defines them.
  run.gridLatDeg = 90.0 - 0.5 * run.latStepDeg;
  while (run.gridLatDeg >= -90.0) {
    run.gridLongDeg = 0.5 * run.longStepDeg + (-180.0);
    while (run.gridLongDeg < 180.0) {
      s.circuit.lat2 = run.gridLatDeg;
      s.circuit.long2 = run.gridLongDeg;
      runPrediction(s, true, out);
      writeOk = std::fwrite(out.data(), 1, out.size(), run.outFile) == out.size() && writeOk;
      out.clear();
      run.gridLongDeg = run.longStepDeg + run.gridLongDeg;
      ++run.gridPointsDone;
      const auto percent = static_cast<int>((100 * run.gridPointsDone) / run.gridPointCount);
      std::fprintf(stderr, "\b\b\b\b%3d%%", percent);
    }
    run.gridLatDeg = run.gridLatDeg - run.latStepDeg;
  }

  run.elapsedSeconds = static_cast<std::int32_t>(std::time(nullptr)) - run.startTime;
  // The rate comes from a monotonic sub-second clock, so a sweep within one
  // second still gives a finite figure.
  const double steadySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startSteady).count();
  const double pointsPerSecond =
      steadySeconds > 0.0 ? static_cast<double>(run.gridPointCount) / steadySeconds : 0.0;
  std::fprintf(stderr, "\b\b\b\bTime: %ld sec,  pts: %ld,  pts/s: %.2f\n",
               static_cast<long>(run.elapsedSeconds), static_cast<long>(run.gridPointCount),
               pointsPerSecond);
  return writeOk;
}

}  // namespace ionhop
