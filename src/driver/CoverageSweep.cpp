// The coverage sweep of ionhop/Coverage.h: many threads, one pass state each,
// the blocks of grid points handed to the sink in sweep order.
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "antenna/AntennaGainTable.h"
#include "ccir/CcirHourlyGrid.h"
#include "driver/Prediction.h"
#include "ionhop/Coverage.h"
#include "state/PassState.h"

namespace ionhop {
namespace {

// Grid points handed to a thread at a time: at most enough work (about a
// millisecond and a half) to make the hand-over cheap, and small enough on a
// small grid that each thread gets about kBlocksPerThread blocks, so that all
// threads stay busy to the end.
constexpr std::int64_t kMaxPointsPerBlock = 48;
constexpr std::int64_t kBlocksPerThread = 16;

// Blocks in flight per thread: taken but not yet delivered. This bounds the
// memory of the sweep whatever the size of the grid, and leaves slack for a
// thread that the system holds back for a while.
constexpr std::int64_t kBlocksInFlightPerThread = 8;

// Whatever the thread count, the blocks in flight hold at most about this
// many bytes of results (a grid point takes some 2 KiB), and never fewer
// blocks than there are threads.
constexpr std::int64_t kMaxBytesInFlight = 16 * 1024 * 1024;

// Everything the threads of one sweep share.
class Sweep {
 public:
  Sweep(const Circuit& circuit, const CoefficientTables& tables, const CoverageGrid& grid,
        const CoverageOptions& options, const CoverageSink& sink, unsigned threadCount)
      : circuit_(circuit),
        tables_(tables),
        ccirGrid_(ccirGridFor(circuit)),
        grid_(grid),
        options_(options),
        sink_(sink) {
    pointCount_ = grid.pointCount();
    const std::int64_t blocksWanted = kBlocksPerThread * std::max(1u, threadCount);
    pointsPerBlock_ = std::clamp<std::int64_t>((pointCount_ + blocksWanted - 1) / blocksWanted,
                                               1, kMaxPointsPerBlock);
    blockCount_ = (pointCount_ + pointsPerBlock_ - 1) / pointsPerBlock_;
    // A typed transmitting antenna's gains at the user frequencies, once for every point.
    if (isTabulable(circuit.txAntenna)) {
      txGainTable_ = tabulateAntennaGains(
          circuit.txAntenna, std::span<const double>(circuit.freqMhz + 2,
                                                     static_cast<std::size_t>(userFrequencyCount(circuit))));
    }
  }

  // One thread: every block computed and delivered in turn.
  void runInline() {
    PassState s = freshPassState();
    CoverageBlock block;
    for (std::int64_t b = 0; b < blockCount_; ++b) {
      if (cancelled()) {
        outcome_ = SweepOutcome::kCancelled;
        return;
      }
      computeBlock(s, b, block);
      if (!deliver(block)) {
        outcome_ = SweepOutcome::kStoppedBySink;
        return;
      }
    }
  }

  // threadCount threads, the calling one among them, each take the next
  // block, compute it and leave it in its slot; the thread that completes the
  // oldest block not yet delivered delivers it and every later one already
  // done. So the blocks reach the sink in sweep order, and no thread waits
  // for a deliverer to wake. If no further thread can be started, the ones
  // there are carry the sweep.
  void runThreaded(unsigned threadCount) {
    const std::int64_t threads = threadCount;
    const std::int64_t blockBytes =
        pointsPerBlock_ * static_cast<std::int64_t>(sizeof(CoveragePoint));
    window_ = std::max<std::int64_t>(
        threads, std::min(kBlocksInFlightPerThread * threads, kMaxBytesInFlight / blockBytes));
    slots_.assign(static_cast<std::size_t>(window_), Slot{});
    std::vector<std::thread> helpers;
    try {
      for (unsigned i = 1; i < threadCount; ++i) helpers.emplace_back([this] { workGuarded(); });
    } catch (const std::system_error&) {
      // Too few threads to be had.
    }
    workGuarded();
    for (std::thread& t : helpers) t.join();
    // A grid point that failed (a PredictionError) in any thread fails the
    // sweep, in the calling thread.
    if (failure_) std::rethrow_exception(failure_);
  }

  SweepOutcome outcome() const { return outcome_; }

 private:
  struct Slot {
    std::int64_t readyBlock = -1;  // the block whose results the slot holds, -1 if none
    CoverageBlock block;
  };

  PassState freshPassState() const {
    PassState s;
    s.circuit = circuit_;
    s.coefficients = &tables_;
    if (txGainTable_) s.txGainTable = &*txGainTable_;
    s.ccirGrid = ccirGrid_.get();
    return s;
  }

  bool cancelled() const {
    return options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed);
  }

  Slot& slotOf(std::int64_t b) { return slots_[static_cast<std::size_t>(b % window_)]; }

  // Computes block b's points, then hands the block to options_.onComputed.
  void computeBlock(PassState& s, std::int64_t b, CoverageBlock& block) const {
    const auto cols = static_cast<std::int64_t>(grid_.colLongDeg.size());
    block.firstPoint = b * pointsPerBlock_;
    const std::int64_t endPoint = std::min(block.firstPoint + pointsPerBlock_, pointCount_);
    block.points.resize(static_cast<std::size_t>(endPoint - block.firstPoint));
    block.payload.clear();
    for (std::int64_t p = block.firstPoint; p < endPoint; ++p) {
      computeCoveragePoint(s, grid_.rowLatDeg[static_cast<std::size_t>(p / cols)],
                           grid_.colLongDeg[static_cast<std::size_t>(p % cols)],
                           block.points[static_cast<std::size_t>(p - block.firstPoint)]);
    }
    if (options_.onComputed) options_.onComputed(block);
  }

  // Hands one block to the sink and reports the progress; false when the
  // sink ends the sweep.
  bool deliver(const CoverageBlock& block) {
    if (!sink_(block)) return false;
    pointsDelivered_ += static_cast<std::int64_t>(block.points.size());
    if (options_.progress) options_.progress(pointsDelivered_, pointCount_);
    return true;
  }

  // A worker: takes the next block once its slot is free, computes it into
  // the slot and, if it is the oldest one not yet delivered and no other
  // thread is delivering, delivers the blocks that are ready from it on.
  void work() {
    PassState s = freshPassState();
    CoverageBlock block;
    for (;;) {
      std::int64_t b = 0;
      bool lastTaken = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slotFree_.wait(lock, [&] {
          return stopped_ || nextBlock_ >= blockCount_ || nextBlock_ < blocksDelivered_ + window_;
        });
        if (!stopped_ && cancelled()) stopLocked(SweepOutcome::kCancelled);
        if (stopped_ || nextBlock_ >= blockCount_) return;
        b = nextBlock_++;
        lastTaken = nextBlock_ == blockCount_;
      }
      // No block is left: the workers still waiting for a slot can end.
      if (lastTaken) slotFree_.notify_all();
      computeBlock(s, b, block);

      std::unique_lock<std::mutex> lock(mutex_);
      Slot& done = slotOf(b);
      std::swap(done.block, block);
      done.readyBlock = b;
      // Once stopped, nothing more is delivered, by this thread or another.
      if (stopped_ || delivering_ || b != blocksDelivered_) continue;
      delivering_ = true;
      for (;;) {
        Slot& next = slotOf(blocksDelivered_);
        if (next.readyBlock != blocksDelivered_) break;
        if (cancelled()) {
          stopLocked(SweepOutcome::kCancelled);
          break;
        }
        lock.unlock();
        const bool goOn = deliver(next.block);
        lock.lock();
        next.readyBlock = -1;
        ++blocksDelivered_;
        if (!goOn) {
          stopLocked(SweepOutcome::kStoppedBySink);
          break;
        }
        // One slot is free: one waiting worker can take one block.
        slotFree_.notify_one();
      }
      delivering_ = false;
      if (stopped_) {
        lock.unlock();
        slotFree_.notify_all();
        return;
      }
    }
  }

  // work(), with an exception kept for the calling thread instead of ending
  // the process; every thread then stops.
  void workGuarded() {
    try {
      work();
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        stopped_ = true;
      }
      slotFree_.notify_all();
    }
  }

  void stopLocked(SweepOutcome why) {
    stopped_ = true;
    outcome_ = why;
  }

  const Circuit& circuit_;
  const CoefficientTables& tables_;
  // The CCIR maps of the sweep's month and sunspot number, made once per sweep
  // (null for the defined method).
  std::shared_ptr<const CcirHourlyGrid> ccirGrid_;
  const CoverageGrid& grid_;
  const CoverageOptions& options_;
  const CoverageSink& sink_;
  std::optional<AntennaGainTable> txGainTable_;
  std::int64_t pointCount_ = 0;
  std::int64_t pointsPerBlock_ = 1;
  std::int64_t blockCount_ = 0;
  std::int64_t pointsDelivered_ = 0;  // by the delivering thread only
  SweepOutcome outcome_ = SweepOutcome::kCompleted;

  std::mutex mutex_;
  std::condition_variable slotFree_;
  std::vector<Slot> slots_;
  std::int64_t window_ = 1;
  std::int64_t nextBlock_ = 0;
  std::int64_t blocksDelivered_ = 0;
  bool stopped_ = false;
  bool delivering_ = false;  // a thread is delivering blocks
  std::exception_ptr failure_;  // the first exception of a worker, if any
};

}  // namespace

CoverageGrid coverageGridOf(const Circuit& circuit) {
  const double latStepDeg = 180.0 / circuit.gridLatCount;
  const double longStepDeg = 360.0 / circuit.gridLongCount;
  CoverageGrid grid;
  // A grid count of zero or below gives no step that leads through the grid.
  if (!(latStepDeg > 0.0) || !(longStepDeg > 0.0)) return grid;

  // Cell centres advanced by repeated addition, as the map layout defines them.
  double latDeg = 90.0 - 0.5 * latStepDeg;
  while (latDeg >= -90.0) {
    grid.rowLatDeg.push_back(latDeg);
    latDeg = latDeg - latStepDeg;
  }
  double longDeg = 0.5 * longStepDeg + (-180.0);
  while (longDeg < 180.0) {
    grid.colLongDeg.push_back(longDeg);
    longDeg = longStepDeg + longDeg;
  }
  return grid;
}

unsigned availableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

SweepOutcome sweepCoverage(const Circuit& circuit, const CoefficientTables& tables,
                           const CoverageGrid& grid, const CoverageOptions& options,
                           const CoverageSink& sink) {
  const unsigned threadCount = options.threads == 0 ? availableCpuCount() : options.threads;
  Sweep sweep(circuit, tables, grid, options, sink, threadCount);
  if (threadCount <= 1)
    sweep.runInline();
  else
    sweep.runThreaded(threadCount);
  return sweep.outcome();
}

}  // namespace ionhop
