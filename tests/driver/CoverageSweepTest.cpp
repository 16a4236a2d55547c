// The coverage sweep through the public interface: the same results for
// every thread count and the same as a prediction of each point, the blocks
// in sweep order, the progress, a sink that stops the sweep, cancellation and
// the CPU count of the affinity mask.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "coefficients/CoefficientFile.h"
#include "support/CoefficientFileWriter.h"
#include "support/TestCircuits.h"
#include "driver/Prediction.h"
#include "ionhop/Coverage.h"

namespace ionhop {
namespace {

const CoefficientTables& testTables() { return test::fixtureTables(); }

// Sydney in March, three user frequencies (one of them 0, still a slot), on a
// grid of rows x cols.
Circuit sydneyMap(std::int16_t rows, std::int16_t cols) {
  return test::circuitOf({.month = 3,
                          .ssn = 60.0,
                          .lat1 = -33.9,
                          .long1 = 151.2,
                          .percentOfTime = 10,
                          .userFreqMhz = {7.0, 0.0, 14.0},
                          .mapMode = true,
                          .gridRows = rows,
                          .gridCols = cols});
}

bool samePoint(const CoveragePoint& a, const CoveragePoint& b) {
  return a.mufMhz == b.mufMhz && a.fotMhz == b.fotMhz && a.lufMhz == b.lufMhz &&
         a.fieldStrengthDb == b.fieldStrengthDb;
}

struct Delivery {
  SweepOutcome outcome = SweepOutcome::kCompleted;
  std::vector<std::int64_t> blockStarts;
  std::vector<CoveragePoint> points;
  std::vector<std::int64_t> progressDone;
};

// Sweeps with the given options; the sink keeps every point and stops the
// sweep (returns false) on block stopAtBlock (0-based; -1 never), and sets
// cancelAfterBlock's flag after that block when given.
Delivery sweep(const Circuit& c, unsigned threads, int stopAtBlock = -1,
               std::atomic<bool>* cancel = nullptr, int cancelAfterBlock = -1) {
  Delivery d;
  CoverageOptions options;
  options.threads = threads;
  options.cancel = cancel;
  const CoverageGrid grid = coverageGridOf(c);
  options.progress = [&d, &grid](std::int64_t done, std::int64_t count) {
    d.progressDone.push_back(done);
    EXPECT_EQ(count, grid.pointCount());
  };
  d.outcome = sweepCoverage(c, testTables(), grid, options,
                            [&](const CoverageBlock& block) {
                              const int index = static_cast<int>(d.blockStarts.size());
                              d.blockStarts.push_back(block.firstPoint);
                              d.points.insert(d.points.end(), block.points.begin(),
                                              block.points.end());
                              if (cancel != nullptr && index == cancelAfterBlock) *cancel = true;
                              return index != stopAtBlock;
                            });
  return d;
}

TEST(CoverageSweep, SameResultsForEveryThreadCountAndAsEachPrediction) {
  const Circuit c = sydneyMap(7, 13);
  const CoverageGrid grid = coverageGridOf(c);
  ASSERT_EQ(grid.pointCount(), 91);
  std::vector<CoveragePoint> expected;
  Circuit at = c;
  for (const double lat : grid.rowLatDeg)
    for (const double lon : grid.colLongDeg) {
      at.lat2 = lat;
      at.long2 = lon;
      expected.push_back(coveragePointOf(predict(at, testTables())));
    }
  for (const unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    const Delivery d = sweep(c, threads);
    EXPECT_EQ(d.outcome, SweepOutcome::kCompleted);
    ASSERT_EQ(d.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(samePoint(d.points[i], expected[i])) << "point " << i;
    // Blocks in sweep order, each starting where the one before ended; the
    // progress after each block counts the points delivered so far.
    ASSERT_EQ(d.progressDone.size(), d.blockStarts.size());
    ASSERT_FALSE(d.blockStarts.empty());
    EXPECT_EQ(d.blockStarts.front(), 0);
    for (std::size_t b = 1; b < d.blockStarts.size(); ++b)
      EXPECT_EQ(d.blockStarts[b], d.progressDone[b - 1]);
    EXPECT_EQ(d.progressDone.back(), 91);
  }
}

// A sink that returns false on the third block gets no fourth one.
TEST(CoverageSweep, SinkReturningFalseStopsDelivery) {
  const Circuit c = sydneyMap(18, 36);
  for (const unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    const Delivery d = sweep(c, threads, 2);
    EXPECT_EQ(d.outcome, SweepOutcome::kStoppedBySink);
    EXPECT_EQ(d.blockStarts.size(), 3u);
    // No progress for the block the sink refused.
    EXPECT_EQ(d.progressDone.size(), 2u);
  }
}

// onComputed runs once per block on the computing threads, its payload
// reaches the sink with the block, and its exception fails the sweep in the
// calling thread with no later block delivered.
TEST(CoverageSweep, OnComputedPayloadReachesTheSinkAndItsFailureEndsTheSweep) {
  const Circuit c = sydneyMap(18, 36);
  const CoverageGrid grid = coverageGridOf(c);
  for (const unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    CoverageOptions options;
    options.threads = threads;
    std::atomic<int> computed{0};
    options.onComputed = [&](CoverageBlock& block) {
      ++computed;
      block.payload = std::to_string(block.firstPoint) + "+" + std::to_string(block.points.size());
    };
    int delivered = 0;
    sweepCoverage(c, testTables(), grid, options, [&](const CoverageBlock& block) {
      EXPECT_EQ(block.payload,
                std::to_string(block.firstPoint) + "+" + std::to_string(block.points.size()));
      ++delivered;
      return true;
    });
    EXPECT_EQ(computed.load(), delivered);

    options.onComputed = [](CoverageBlock& block) {
      if (block.firstPoint > 0) throw std::runtime_error("no room for the block");
    };
    std::int64_t lastStart = -1;
    EXPECT_THROW(sweepCoverage(c, testTables(), grid, options,
                               [&](const CoverageBlock& block) {
                                 lastStart = block.firstPoint;
                                 return true;
                               }),
                 std::runtime_error);
    EXPECT_LE(lastStart, 0);
  }
}

TEST(CoverageSweep, CancellationStopsEarly) {
  const Circuit c = sydneyMap(36, 72);  // 2592 points, 54 or more blocks
  for (const unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    {
      std::atomic<bool> cancel{true};
      const Delivery d = sweep(c, threads, -1, &cancel);
      EXPECT_EQ(d.outcome, SweepOutcome::kCancelled);
      EXPECT_TRUE(d.blockStarts.empty());
    }
    {
      // Cancelled from the sink after the second block: no block after it.
      std::atomic<bool> cancel{false};
      const Delivery d = sweep(c, threads, -1, &cancel, 1);
      EXPECT_EQ(d.outcome, SweepOutcome::kCancelled);
      EXPECT_EQ(d.blockStarts.size(), 2u);
    }
  }
}

TEST(CoverageSweep, EmptyGridCompletesWithoutDelivery) {
  Circuit c = sydneyMap(0, 5);
  const Delivery d = sweep(c, 2);
  EXPECT_EQ(d.outcome, SweepOutcome::kCompleted);
  EXPECT_TRUE(d.blockStarts.empty());
}

// A thread bound to one CPU counts one; the count follows the mask, not the
// machine.
TEST(AvailableCpuCount, FollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(availableCpuCount(), static_cast<unsigned>(CPU_COUNT(&all)));
  unsigned counted = 0;
  std::thread t([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    if (sched_setaffinity(0, sizeof one, &one) == 0) counted = availableCpuCount();
  });
  t.join();
  EXPECT_EQ(counted, 1u);
}

}  // namespace
}  // namespace ionhop
