// Speed of the prediction's JSON document and CSV table, and of the coverage
// JSON document's points, each beside the JSON document as it was written
// before (a tree of the JSON library's values dumped to text,
// tests/output/TreeJsonDocuments.h): build/bench/ionhop_format_bench. The
// circuit is the server benchmark's (London to New York, four frequencies),
// with its reception and without; the coefficient file is the tests'.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchTables.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coverage.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "output/TreeJsonDocuments.h"

namespace ionhop {
namespace {

const CoefficientTables& benchTables() {
  static const CoefficientTables tables = loadBenchTables(IONHOP_TEST_COEFFICIENT_FILE);
  return tables;
}

const char* const kLondonNewYork =
    "[Month] 6\n[Year] 2025\n[SSN] 80\n[TXName] London\n[Lat1] 51.5\n[Long1] -0.12\n"
    "[RXName] NewYork\n[Lat2] 40.71\n[Long2] -74.01\n[Power] 100\n[Gain] 0\n[Percent] 50\n"
    "[MinAngle] 3\n[Freq01] 3.5\n[Freq02] 7.1\n[Freq03] 14.2\n[Freq04] 21.3\n";

struct Sample {
  Prediction prediction;
  RunSources sources;
};

const Sample& sample(bool withReception) {
  static const auto make = [](bool reception) {
    const CircuitReading reading = readCircuitText(kLondonNewYork);
    if (!reading.accepted()) std::abort();
    Circuit c = reading.circuit;
    c.reception.enabled = reception;
    Sample s{predict(c, benchTables()), {}};
    s.sources.input = reading.input;
    s.sources.coefficients.file = "zormuf2-test.dat";
    s.sources.coefficients.sha256 = std::string(64, '0');
    return s;
  };
  static const Sample with = make(true), without = make(false);
  return withReception ? with : without;
}

// Writes the sample's document with format, again and again: documents per
// second and bytes per second. The argument: 1 with the reception, 0 without.
template <typename Format>
void formatEach(benchmark::State& state, Format format) {
  const Sample& s = sample(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = format(s);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["documents/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_PredictionJson(benchmark::State& state) {
  formatEach(state, [](const Sample& s) { return formatJson(s.prediction, s.sources); });
}

void BM_PredictionJsonTree(benchmark::State& state) {
  formatEach(state, [](const Sample& s) { return test::treeFormatJson(s.prediction, s.sources); });
}

void BM_PredictionCsv(benchmark::State& state) {
  formatEach(state, [](const Sample& s) { return formatCsv(s.prediction); });
}

// The points of a 18 x 36 coverage of the same circuit with four frequencies.
struct CoverageSample {
  Circuit circuit;
  CoverageGrid grid;
  RunSources sources;
  CoverageBlock block;  // all the points, as one block
};

const CoverageSample& coverageSample() {
  static const CoverageSample s = [] {
    CoverageSample c;
    c.circuit = sample(false).prediction.circuit;
    c.circuit.outputMode = "Map";
    c.circuit.gridLatCount = 18;
    c.circuit.gridLongCount = 36;
    c.grid = coverageGridOf(c.circuit);
    c.sources = sample(false).sources;
    sweepCoverage(c.circuit, benchTables(), c.grid, CoverageOptions{}, [&](const CoverageBlock& b) {
      c.block.points.insert(c.block.points.end(), b.points.begin(), b.points.end());
      return true;
    });
    return c;
  }();
  return s;
}

// The same for the coverage document of the 18 x 36 sample.
template <typename Format>
void formatCoverageEach(benchmark::State& state, Format format) {
  const CoverageSample& s = coverageSample();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = format(s);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_CoverageJson(benchmark::State& state) {
  formatCoverageEach(state, [](const CoverageSample& s) {
    CoverageJsonWriter writer(s.circuit, s.grid, s.sources);
    return writer.begin() + writer.block(s.block) + writer.end();
  });
}

void BM_CoverageJsonTree(benchmark::State& state) {
  formatCoverageEach(state, [](const CoverageSample& s) {
    return test::treeCoverageJson(s.circuit, s.grid, s.sources, s.block.points);
  });
}

BENCHMARK(BM_PredictionJson)->Arg(1)->Arg(0);
BENCHMARK(BM_PredictionJsonTree)->Arg(1)->Arg(0);
BENCHMARK(BM_PredictionCsv)->Arg(1)->Arg(0);
BENCHMARK(BM_CoverageJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverageJsonTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ionhop

BENCHMARK_MAIN();
