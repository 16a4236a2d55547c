#include "driver/MapSweep.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "driver/Prediction.h"
#include "state/PassState.h"

namespace ionhop {

int progressPercent(std::int64_t pointsDone, std::int64_t pointCount) {
  return static_cast<int>((100 * pointsDone) / pointCount);
}

double pointsPerSecond(std::int64_t pointCount, double elapsedSeconds) {
  if (!(elapsedSeconds > 0.0)) return 0.0;
  const double rate = static_cast<double>(pointCount) / elapsedSeconds;
  return std::isfinite(rate) ? rate : 0.0;
}

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run) {
  return runMapSweep(circuit, tables, run, stderr);
}

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 std::FILE* console) {
  const auto startSteady = std::chrono::steady_clock::now();
  PassState s;
  s.circuit = circuit;
  s.coefficients = &tables;
  std::string out;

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
      if (std::fwrite(out.data(), 1, out.size(), run.outFile) != out.size()) return false;
      out.clear();
      run.gridLongDeg = run.longStepDeg + run.gridLongDeg;
      ++run.gridPointsDone;
      std::fprintf(console, "\b\b\b\b%3d%%", progressPercent(run.gridPointsDone, run.gridPointCount));
    }
    run.gridLatDeg = run.gridLatDeg - run.latStepDeg;
  }

  run.elapsedSeconds = static_cast<std::int32_t>(std::time(nullptr)) - run.startTime;
  // The rate comes from a monotonic sub-second clock, so a sweep within one
  // second still gives a finite figure.
  const double steadySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startSteady).count();
  std::fprintf(console, "\b\b\b\bTime: %ld sec,  pts: %ld,  pts/s: %.2f\n",
               static_cast<long>(run.elapsedSeconds), static_cast<long>(run.gridPointCount),
               pointsPerSecond(run.gridPointCount, steadySeconds));
  return true;
}

}  // namespace ionhop
