#include "TimedSweep.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ionhop::server {

SweepOutcome sweepUntil(const Circuit& circuit, const CoefficientTables& tables,
                        const CoverageGrid& grid, unsigned threads,
                        std::chrono::steady_clock::time_point deadline,
                        const CoverageSink& sink, const CoverageBlockWork& onComputed,
                        bool withReception) {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_until(lock, deadline, [&] { return done; })) cancel = true;
  });
  CoverageOptions options;
  options.threads = threads;
  options.cancel = &cancel;
  options.onComputed = onComputed;
  options.withReception = withReception;
  SweepOutcome outcome = SweepOutcome::kCancelled;
  try {
    outcome = sweepCoverage(circuit, tables, grid, options, sink);
  } catch (...) {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    finished.notify_all();
    watchdog.join();
    throw;
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  return outcome;
}

}  // namespace ionhop::server
