#include "driver/MapSweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "driver/Prediction.h"
#include "state/PassState.h"

namespace ionhop {
namespace {

// Grid points handed to a thread at a time: at most enough work (about a
// millisecond and a half) to make the hand-over cheap, and small enough on a
// small grid that each thread gets about kBlocksPerThread blocks, so that all
// threads stay busy to the end.
constexpr std::int64_t kMaxPointsPerBlock = 48;
constexpr std::int64_t kBlocksPerThread = 16;

// Blocks in flight per thread: taken but not yet written. This bounds the
// memory of the sweep whatever the size of the grid, and leaves slack for a
// thread that the system holds back for a while.
constexpr std::int64_t kBlocksInFlightPerThread = 8;

// The progress text after one grid point: the percentage of points done.
constexpr const char* kProgressFormat = "\b\b\b\b%3d%%";

// The grid points of one block, in sweep order, and the map records they
// produce: those of point firstPoint + i end at recordsEnd[i].
struct Block {
  std::int64_t firstPoint = 0;
  std::int64_t endPoint = 0;
  std::string records;
  std::vector<std::size_t> recordsEnd;
};

// Everything the threads of one sweep share.
class Sweep {
 public:
  Sweep(const Circuit& circuit, const CoefficientTables& tables, const SweepGrid& grid,
        RunState& run, std::FILE* console, unsigned threadCount)
      : circuit_(circuit), tables_(tables), grid_(grid), run_(run), console_(console) {
    pointCount_ = static_cast<std::int64_t>(grid.rowLatDeg.size()) *
                  static_cast<std::int64_t>(grid.colLongDeg.size());
    const std::int64_t blocksWanted = kBlocksPerThread * std::max(1u, threadCount);
    pointsPerBlock_ = std::clamp<std::int64_t>((pointCount_ + blocksWanted - 1) / blocksWanted,
                                               1, kMaxPointsPerBlock);
    blockCount_ = (pointCount_ + pointsPerBlock_ - 1) / pointsPerBlock_;
  }

  // One thread: every block computed and written in turn.
  void runInline() {
    PassState s = freshPassState();
    Block block;
    for (std::int64_t b = 0; b < blockCount_ && writeOk_; ++b) {
      computeBlock(s, b, block);
      writeBlock(block);
    }
  }

  // threadCount threads, the calling one among them, each take the next
  // block, compute it and leave it in its slot; the thread that completes the
  // oldest block not yet written writes it and every later one already done.
  // So the blocks reach the files in sweep order, and no thread waits for a
  // writer to wake. If no further thread can be started, the ones there are
  // carry the sweep.
  void runThreaded(unsigned threadCount) {
    window_ = std::max<std::int64_t>(1, kBlocksInFlightPerThread * threadCount);
    slots_.assign(static_cast<std::size_t>(window_), Slot{});
    std::vector<std::thread> helpers;
    try {
      for (unsigned i = 1; i < threadCount; ++i) helpers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // Too few threads to be had.
    }
    work();
    for (std::thread& t : helpers) t.join();
    // A prediction that failed in any thread fails the sweep, in this one.
    if (failure_) std::rethrow_exception(failure_);
  }

  bool writeOk() const { return writeOk_; }

 private:
  struct Slot {
    std::int64_t readyBlock = -1;  // the block whose results the slot holds, -1 if none
    Block block;
  };

  PassState freshPassState() const {
    PassState s;
    s.circuit = circuit_;
    s.coefficients = &tables_;
    return s;
  }

  Slot& slotOf(std::int64_t b) { return slots_[static_cast<std::size_t>(b % window_)]; }

  void computeBlock(PassState& s, std::int64_t b, Block& block) const {
    const auto cols = static_cast<std::int64_t>(grid_.colLongDeg.size());
    block.firstPoint = b * pointsPerBlock_;
    block.endPoint = std::min(block.firstPoint + pointsPerBlock_, pointCount_);
    block.records.clear();
    block.recordsEnd.clear();
    for (std::int64_t p = block.firstPoint; p < block.endPoint; ++p) {
      s.circuit.lat2 = grid_.rowLatDeg[static_cast<std::size_t>(p / cols)];
      s.circuit.long2 = grid_.colLongDeg[static_cast<std::size_t>(p % cols)];
      runPrediction(s, true, block.records);
      block.recordsEnd.push_back(block.records.size());
    }
  }

  // Appends each point's records to the map file and then counts it done,
  // up to the first write that fails; the progress after each point written
  // goes to the console in one write, as the console is unbuffered.
  void writeBlock(const Block& block) {
    progress_.clear();
    char text[32];
    std::size_t written = 0;
    for (const std::size_t end : block.recordsEnd) {
      const std::size_t n = end - written;
      if (std::fwrite(block.records.data() + written, 1, n, run_.outFile) != n) {
        writeOk_ = false;
        break;
      }
      written = end;
      ++run_.gridPointsDone;
      const int length = std::snprintf(text, sizeof text, kProgressFormat,
                                       progressPercent(run_.gridPointsDone, run_.gridPointCount));
      progress_.append(text, static_cast<std::size_t>(length));
    }
    std::fwrite(progress_.data(), 1, progress_.size(), console_);
  }

  // A worker: takes the next block once its slot is free, computes it into
  // the slot and, if it is the oldest one not yet written and no other thread
  // is writing, writes the blocks that are ready from it on.
  void work() {
    PassState s = freshPassState();
    Block block;
    for (;;) {
      std::int64_t b = 0;
      bool lastTaken = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slotFree_.wait(lock, [&] {
          return stopped_ || nextBlock_ >= blockCount_ || nextBlock_ < blocksWritten_ + window_;
        });
        if (stopped_ || nextBlock_ >= blockCount_) return;
        b = nextBlock_++;
        lastTaken = nextBlock_ == blockCount_;
      }
      // No block is left: the workers still waiting for a slot can end.
      if (lastTaken) slotFree_.notify_all();
      try {
        computeBlock(s, b, block);
      } catch (...) {
        // The first failure is kept for the caller; every thread stops.
        {
          std::lock_guard<std::mutex> failed(mutex_);
          if (!failure_) failure_ = std::current_exception();
          stopped_ = true;
        }
        slotFree_.notify_all();
        return;
      }

      std::unique_lock<std::mutex> lock(mutex_);
      Slot& done = slotOf(b);
      std::swap(done.block, block);
      done.readyBlock = b;
      // After a failed write nothing more is written, by this thread or another.
      if (stopped_ || writing_ || b != blocksWritten_) continue;
      writing_ = true;
      for (;;) {
        Slot& next = slotOf(blocksWritten_);
        if (next.readyBlock != blocksWritten_) break;
        lock.unlock();
        writeBlock(next.block);
        lock.lock();
        next.readyBlock = -1;
        ++blocksWritten_;
        if (!writeOk_) {
          // After a failed write no further block is taken or written.
          stopped_ = true;
          break;
        }
        // One slot is free: one waiting worker can take one block.
        slotFree_.notify_one();
      }
      writing_ = false;
      if (stopped_) {
        lock.unlock();
        slotFree_.notify_all();
        return;
      }
    }
  }

  const Circuit& circuit_;
  const CoefficientTables& tables_;
  const SweepGrid& grid_;
  RunState& run_;
  std::FILE* console_;
  std::int64_t pointCount_ = 0;
  std::int64_t pointsPerBlock_ = 1;
  std::int64_t blockCount_ = 0;
  std::string progress_;
  bool writeOk_ = true;

  std::mutex mutex_;
  std::condition_variable slotFree_;
  std::vector<Slot> slots_;
  std::int64_t window_ = 1;
  std::int64_t nextBlock_ = 0;
  std::int64_t blocksWritten_ = 0;
  bool stopped_ = false;
  bool writing_ = false;  // a thread is writing blocks
  std::exception_ptr failure_;  // the first prediction that failed, if any
};

}  // namespace

SweepGrid sweepGridOf(const Circuit& circuit, RunState& run) {
  run.latStepDeg = 180.0 / circuit.gridLatCount;
  run.longStepDeg = 360.0 / circuit.gridLongCount;
  run.gridPointCount = static_cast<std::int64_t>(circuit.gridLatCount) * circuit.gridLongCount;

  SweepGrid grid;
  // A grid count of zero or below gives no step that leads through the grid.
  if (!(run.latStepDeg > 0.0) || !(run.longStepDeg > 0.0)) return grid;

  // Cell centres advanced by repeated addition, as the map layout defines them.
  double latDeg = 90.0 - 0.5 * run.latStepDeg;
  while (latDeg >= -90.0) {
    grid.rowLatDeg.push_back(latDeg);
    latDeg = latDeg - run.latStepDeg;
  }
  double longDeg = 0.5 * run.longStepDeg + (-180.0);
  while (longDeg < 180.0) {
    grid.colLongDeg.push_back(longDeg);
    longDeg = run.longStepDeg + longDeg;
  }
  return grid;
}

int progressPercent(std::int64_t pointsDone, std::int64_t pointCount) {
  return static_cast<int>((100 * pointsDone) / pointCount);
}

double pointsPerSecond(std::int64_t pointCount, double elapsedSeconds) {
  if (!(elapsedSeconds > 0.0)) return 0.0;
  const double rate = static_cast<double>(pointCount) / elapsedSeconds;
  return std::isfinite(rate) ? rate : 0.0;
}

unsigned sweepThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run) {
  return runMapSweep(circuit, tables, run, sweepThreadCount(), stderr);
}

bool runMapSweep(const Circuit& circuit, const CoefficientTables& tables, RunState& run,
                 unsigned threadCount, std::FILE* console) {
  const auto startSteady = std::chrono::steady_clock::now();
  const SweepGrid grid = sweepGridOf(circuit, run);

  Sweep sweep(circuit, tables, grid, run, console, threadCount);
  if (threadCount <= 1)
    sweep.runInline();
  else
    sweep.runThreaded(threadCount);
  if (!sweep.writeOk()) return false;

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
