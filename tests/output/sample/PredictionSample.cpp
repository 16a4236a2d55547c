// Writes every output format of one circuit for the format checks of
// tests/output/check_outputs.py:
//
//   ionhop_prediction_sample COEFFICIENT_FILE SHA256 CIRCUIT_FILE OUT_DIR
//
// A Normal circuit gives OUT_DIR/report.txt, prediction.json and
// prediction.csv; a Map circuit map.txt and coverage.json (streamed through
// the sweep's sink). Exit status 1 with a message when a file cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coverage.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"

namespace {

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: ionhop_prediction_sample COEFFICIENT_FILE SHA256 CIRCUIT_FILE OUT_DIR\n";
    return 2;
  }
  const std::string dir = argv[4];
  ionhop::CoefficientTables tables;
  const ionhop::CoefficientLoadResult loaded = ionhop::loadCoefficients(argv[1], tables);
  if (!loaded.ok) {
    std::cerr << loaded.message;
    return 1;
  }
  const ionhop::CircuitReading reading = ionhop::readCircuitFile(argv[3]);
  if (!reading.accepted()) {
    std::cerr << argv[3] << ": " << reading.problem << "\n";
    return 1;
  }
  const ionhop::Circuit& circuit = reading.circuit;

  ionhop::RunSources sources;
  sources.input = reading.input;
  sources.coefficients.file = argv[1];
  sources.coefficients.sha256 = argv[2];

  bool ok = true;
  if (!ionhop::isMapMode(circuit)) {
    const ionhop::Prediction p = ionhop::predict(circuit, tables);
    ok = writeText(dir + "/report.txt", ionhop::formatReport(p)) &&
         writeText(dir + "/prediction.json", ionhop::formatJson(p, sources)) &&
         writeText(dir + "/prediction.csv", ionhop::formatCsv(p));
  } else {
    const ionhop::CoverageGrid grid = ionhop::coverageGridOf(circuit);
    std::string map = ionhop::mapFileHeader(circuit);
    ionhop::CoverageJsonWriter writer(circuit, grid, sources);
    std::ofstream json(dir + "/coverage.json", std::ios::binary);
    json << writer.begin();
    ionhop::CoverageOptions options;
    options.threads = 2;
    ionhop::sweepCoverage(circuit, tables, grid, options, [&](const ionhop::CoverageBlock& b) {
      for (const ionhop::CoveragePoint& point : b.points)
        ionhop::appendMapRecords(circuit, point, map);
      json << writer.block(b);
      return static_cast<bool>(json);
    });
    json << writer.end();
    ok = static_cast<bool>(json) && writeText(dir + "/map.txt", map);
  }
  if (!ok) {
    std::cerr << "cannot write into " << dir << "\n";
    return 1;
  }
  return 0;
}
