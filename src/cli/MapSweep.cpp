#include "MapSweep.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "ionhop/Format.h"

namespace ionhop {
namespace {

// The progress text after one grid point: the percentage of points done.
constexpr const char* kProgressFormat = "\b\b\b\b%3d%%";

// Appends each point's records to the map file and then counts it done, up
// to the first write that fails; the progress after each point written goes
// to the console in one write per block, as the console is unbuffered.
class MapFileSink {
 public:
  MapFileSink(const Circuit& circuit, RunState& run, std::FILE* console)
      : circuit_(circuit), run_(run), console_(console) {}

  bool operator()(const CoverageBlock& block) {
    progress_.clear();
    bool ok = true;
    char text[32];
    for (const CoveragePoint& point : block.points) {
      records_.clear();
      appendMapRecords(circuit_, point, records_);
      if (std::fwrite(records_.data(), 1, records_.size(), run_.outFile) != records_.size()) {
        ok = false;
        break;
      }
      ++run_.gridPointsDone;
      const int length = std::snprintf(text, sizeof text, kProgressFormat,
                                       progressPercent(run_.gridPointsDone, run_.gridPointCount));
      progress_.append(text, static_cast<std::size_t>(length));
    }
    if (console_ != nullptr) std::fwrite(progress_.data(), 1, progress_.size(), console_);
    return ok;
  }

 private:
  const Circuit& circuit_;
  RunState& run_;
  std::FILE* console_;
  std::string records_;
  std::string progress_;
};

}  // namespace

SweepGrid sweepGridOf(const Circuit& circuit, RunState& run) {
  run.gridPointCount = static_cast<std::int64_t>(circuit.gridLatCount) * circuit.gridLongCount;
  return coverageGridOf(circuit);
}

int progressPercent(std::int64_t pointsDone, std::int64_t pointCount) {
  return static_cast<int>((100 * pointsDone) / pointCount);
}

double pointsPerSecond(std::int64_t pointCount, double elapsedSeconds) {
  if (!(elapsedSeconds > 0.0)) return 0.0;
  const double rate = static_cast<double>(pointCount) / elapsedSeconds;
  return std::isfinite(rate) ? rate : 0.0;
}

unsigned sweepThreadCount() { return availableCpuCount(); }

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run) {
  return runMapSweep(circuit, tables, run, sweepThreadCount(), stderr);
}

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 unsigned threadCount, std::FILE* console) {
  const auto startSteady = std::chrono::steady_clock::now();
  const SweepGrid grid = sweepGridOf(circuit, run);

  CoverageOptions options;
  options.threads = threadCount == 0 ? 1 : threadCount;
  MapFileSink sink(circuit, run, console);
  const SweepOutcome outcome = sweepCoverage(
      circuit, tables, grid, options, [&sink](const CoverageBlock& block) { return sink(block); });
  if (outcome != SweepOutcome::kCompleted) return false;

  const std::int32_t elapsedSeconds = static_cast<std::int32_t>(std::time(nullptr)) - run.startTime;
  // The rate comes from a monotonic sub-second clock, so a sweep within one
  // second still gives a finite figure.
  const double steadySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startSteady).count();
  if (console != nullptr)
    std::fprintf(console, "\b\b\b\bTime: %ld sec,  pts: %ld,  pts/s: %.2f\n",
                 static_cast<long>(elapsedSeconds), static_cast<long>(run.gridPointCount),
                 pointsPerSecond(run.gridPointCount, steadySeconds));
  return true;
}

}  // namespace ionhop
