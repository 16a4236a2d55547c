// Speed of the model: one prediction (predict(), short and long path) for
// circuits of three lengths; the map sweep of a 36 x 72 grid with four user
// frequencies on one thread and on every CPU, writing the map file; and the
// same sweep through sweepCoverage with a sink that only counts; a block's
// encoding in the compact and the float coverage formats. The coefficient
// file is the synthetic one of the tests.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTables.h"
#include "cli/MapSweep.h"
#include "driver/Prediction.h"
#include "ionhop/Antenna.h"
#include "ionhop/CompactCoverage.h"
#include "ionhop/Coverage.h"
#include "ionhop/CoverageArrays.h"
#include "ionhop/Prediction.h"
#include "state/PassState.h"

namespace ionhop {
namespace {

const CoefficientTables& benchTables() {
  static const CoefficientTables tables = loadBenchTables(IONHOP_TEST_COEFFICIENT_FILE);
  return tables;
}

// One prediction, both passes, from London to site 2, with its reception
// (residential noise, SSB, the lowest reliable frequency of each hour) or the
// model's figures alone.
void predictionTo(benchmark::State& state, double lat2, double long2, bool withReception = true) {
  Circuit c = londonCircuit(lat2, long2);
  c.reception.enabled = withReception;
  for (auto _ : state) {
    const Prediction p = predict(c, benchTables());
    benchmark::DoNotOptimize(p.paths[1].hours[23].mufMhz);
  }
  state.counters["predictions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// About 950 km: London to Copenhagen.
void BM_PredictionShort(benchmark::State& state) { predictionTo(state, 55.68, 12.57); }
// About 8100 km: London to Beijing.
void BM_PredictionMedium(benchmark::State& state) { predictionTo(state, 39.90, 116.40); }
// About 19950 km, near the antipode of London.
void BM_PredictionNearAntipodal(benchmark::State& state) { predictionTo(state, -51.0, 179.5); }

// London to Beijing with a dipole at 10 m at site 1 and a vertical at site 2,
// average ground: every grid step of the lowest reliable frequency's search
// is evaluated, since the gains depend on the frequency.
void BM_PredictionTypedAntennasMedium(benchmark::State& state) {
  Circuit c = londonCircuit(39.90, 116.40);
  c.txAntenna.type = AntennaType::kDipole;
  c.rxAntenna.type = AntennaType::kVertical;
  for (auto _ : state) {
    const Prediction p = predict(c, benchTables());
    benchmark::DoNotOptimize(p.paths[1].hours[23].mufMhz);
  }
}

void BM_PredictionWithoutReceptionShort(benchmark::State& state) { predictionTo(state, 55.68, 12.57, false); }
void BM_PredictionWithoutReceptionMedium(benchmark::State& state) { predictionTo(state, 39.90, 116.40, false); }
void BM_PredictionWithoutReceptionNearAntipodal(benchmark::State& state) {
  predictionTo(state, -51.0, 179.5, false);
}

// A whole sweep of rows x columns from London, map file and console text to
// /dev/null; the argument is the thread count, 0 for one per hardware thread.
void mapSweep(benchmark::State& state, std::int16_t rows, std::int16_t cols) {
  const Circuit c = londonMap(rows, cols);
  const unsigned threads =
      state.range(0) == 0 ? sweepThreadCount() : static_cast<unsigned>(state.range(0));
  std::FILE* devNull = std::fopen("/dev/null", "w");
  if (devNull == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  std::int64_t points = 0;
  for (auto _ : state) {
    RunState run;
    run.outFile = devNull;
    runMapSweep(c, benchTables(), run, threads, devNull);
    points += run.gridPointsDone;
  }
  std::fclose(devNull);
  state.counters["threads"] = threads;
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

// The sweep through the library's interface: sweepCoverage with a sink that
// only counts the points; the argument is the thread count, 0 for every CPU
// this process may run on.
void coverageSweep(benchmark::State& state, std::int16_t rows, std::int16_t cols,
                   AntennaType txAntenna = AntennaType::kIsotropic, bool withReception = false) {
  Circuit c = londonMap(rows, cols);
  c.txAntenna.type = txAntenna;
  const CoverageGrid grid = coverageGridOf(c);
  CoverageOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  options.withReception = withReception;
  std::int64_t points = 0;
  for (auto _ : state) {
    sweepCoverage(c, benchTables(), grid, options, [&points](const CoverageBlock& block) {
      points += static_cast<std::int64_t>(block.points.size());
      benchmark::DoNotOptimize(block.points.back().mufMhz[1][23]);
      return true;
    });
  }
  state.counters["threads"] = options.threads == 0 ? availableCpuCount() : options.threads;
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

// The 1-degree sweep with a typed transmitting antenna at site 1 (10 m over
// average ground, beam toward each point): first argument the thread count
// (0 every CPU), second the antenna type (0 isotropic as above, 1 dipole,
// 2 inverted V, 3 vertical, 4 three-element Yagi). The time includes the
// tabulation of the antenna's gains.
void BM_SweepCoverageAntenna180x360(benchmark::State& state) {
  const auto type = static_cast<AntennaType>(state.range(1));
  coverageSweep(state, 180, 360, type);
  state.SetLabel(antennaTypeName(type));
}

void BM_SweepCoverage36x72(benchmark::State& state) { coverageSweep(state, 36, 72); }
void BM_SweepCoverage180x360(benchmark::State& state) { coverageSweep(state, 180, 360); }

// The first block of the 1-degree world map, computed once.
const CoverageBlock& firstWorldBlock(const Circuit& c, const CoverageGrid& grid) {
  static const CoverageBlock first = [&] {
    CoverageBlock kept;
    CoverageOptions options;
    options.threads = 1;
    sweepCoverage(c, benchTables(), grid, options, [&kept](const CoverageBlock& block) {
      kept = block;
      return false;
    });
    return kept;
  }();
  return first;
}

// Encoding the coverage's blocks for the wire, on one thread: the compact
// format's block record, and the float arrays' store, per grid point.
void BM_EncodeCompactBlock(benchmark::State& state) {
  const Circuit c = londonMap(180, 360);
  const CoverageGrid grid = coverageGridOf(c);
  const CoverageBlock& block = firstWorldBlock(c, grid);
  const CompactCoverageEncoder encoder(c, grid, "{}");
  std::string out;
  for (auto _ : state) {
    out.clear();
    encoder.appendBlock(block, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * block.points.size()), benchmark::Counter::kIsRate);
}

void BM_StoreArraysBlock(benchmark::State& state) {
  const Circuit c = londonMap(180, 360);
  const CoverageGrid grid = coverageGridOf(c);
  const CoverageBlock& block = firstWorldBlock(c, grid);
  CoverageArraysBody body(c, grid, "{}");
  for (auto _ : state) {
    body.store(block);
    benchmark::DoNotOptimize(body.bytes().data());
  }
  state.counters["points/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * block.points.size()), benchmark::Counter::kIsRate);
}

// The same sweeps with each point's noise, SNR and reliability (residential
// noise, SSB): the cost of the reception layers against BM_SweepCoverage*.
void BM_SweepCoverageReception36x72(benchmark::State& state) {
  coverageSweep(state, 36, 72, AntennaType::kIsotropic, true);
}
void BM_SweepCoverageReception180x360(benchmark::State& state) {
  coverageSweep(state, 180, 360, AntennaType::kIsotropic, true);
}

// The 5-degree world map.
void BM_MapSweep36x72(benchmark::State& state) { mapSweep(state, 36, 72); }
// The 1-degree world map.
void BM_MapSweep180x360(benchmark::State& state) { mapSweep(state, 180, 360); }

BENCHMARK(BM_PredictionShort);
BENCHMARK(BM_PredictionMedium);
BENCHMARK(BM_PredictionNearAntipodal);
BENCHMARK(BM_PredictionTypedAntennasMedium);
BENCHMARK(BM_PredictionWithoutReceptionShort);
BENCHMARK(BM_PredictionWithoutReceptionMedium);
BENCHMARK(BM_PredictionWithoutReceptionNearAntipodal);
BENCHMARK(BM_MapSweep36x72)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapSweep180x360)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepCoverage36x72)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepCoverage180x360)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepCoverageReception36x72)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepCoverageReception180x360)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepCoverageAntenna180x360)
    ->ArgsProduct({{1, 0}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EncodeCompactBlock);
BENCHMARK(BM_StoreArraysBlock);

}  // namespace
}  // namespace ionhop

BENCHMARK_MAIN();
