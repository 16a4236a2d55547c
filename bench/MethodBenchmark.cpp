// Speed of the path-MUF methods side by side on the same cores: one
// prediction (both paths) and the 1-degree world map (180 x 360 grid points,
// four user frequencies) through sweepCoverage, for the defined method and
// for ccir, whose sweep includes making its map grid; and the making of the
// ccir map grid alone. The coefficient file is the shipped data/zormuf2.dat.
//
//   build/bench/ionhop_method_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "ccir/CcirHourlyGrid.h"
#include "BenchTables.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"

namespace ionhop {
namespace {

const CoefficientTables& shippedTables() {
  static const CoefficientTables tables = loadBenchTables(IONHOP_SHIPPED_COEFFICIENT_FILE);
  return tables;
}

const CcirData& ccirData() {
  static const std::shared_ptr<const CcirData> data = sharedCcirData();
  return *data;
}

// One prediction; the ccir grid of the month is made before the timing.
void prediction(benchmark::State& state, PathMethod method) {
  const Circuit c = londonCircuit(39.90, 116.40, method);  // to Beijing, about 8100 km
  predict(c, shippedTables());
  for (auto _ : state) {
    const Prediction p = predict(c, shippedTables());
    benchmark::DoNotOptimize(p.paths[1].hours[23].mufMhz);
  }
  state.counters["predictions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PredictionDefined(benchmark::State& state) { prediction(state, PathMethod::kDefined); }
void BM_PredictionCcir(benchmark::State& state) { prediction(state, PathMethod::kCcir); }

// The 1-degree world map on state.range(0) threads. For ccir each iteration
// asks for a sunspot number of its own, so that the sweep makes its grid.
void worldMap(benchmark::State& state, PathMethod method) {
  Circuit c = londonMap(180, 360, method);
  const CoverageGrid grid = coverageGridOf(c);
  CoverageOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  std::int64_t points = 0;
  double sunspotNumber = 100.0;
  for (auto _ : state) {
    c.sunspotNumber = sunspotNumber;
    sunspotNumber += 0.125;
    sweepCoverage(c, shippedTables(), grid, options, [&points](const CoverageBlock& block) {
      points += static_cast<std::int64_t>(block.points.size());
      benchmark::DoNotOptimize(block.points.back().mufMhz[1][23]);
      return true;
    });
  }
  state.counters["threads"] = options.threads;
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

void BM_WorldMapDefined(benchmark::State& state) { worldMap(state, PathMethod::kDefined); }
void BM_WorldMapCcir(benchmark::State& state) { worldMap(state, PathMethod::kCcir); }

// The ccir method's grid of one month and sunspot number, on one thread.
void BM_CcirGridMaking(benchmark::State& state) {
  for (auto _ : state) {
    const CcirHourlyGrid g = makeCcirHourlyGrid(ccirData(), 6, 100.0);
    benchmark::DoNotOptimize(g.foF2Mhz.back());
  }
}

BENCHMARK(BM_PredictionDefined);
BENCHMARK(BM_PredictionCcir);
BENCHMARK(BM_CcirGridMaking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldMapDefined)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldMapCcir)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ionhop

BENCHMARK_MAIN();
