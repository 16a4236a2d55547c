// A program built against an installed Ionhop alone: its headers, its library
// and the package file (CMake or pkg-config) that finds them.
//
// It reads a circuit file, predicts it and holds the prediction against the
// report that the installed `ionhop` wrote for the same circuit: each hour's
// LUF, MUF and FOT of both paths, printed as the report prints them (%4.1f),
// must be the cells of the report's four hour tables. It also writes the
// report that the library formats, which the test compares byte for byte with
// ionhop's, and checks that the library is the version its package file names.
// Given a map-mode circuit too, it sweeps its grid on two threads and writes
// the map file from the blocks the sweep hands over, for the same comparison
// with the map file of the installed ionhop.
//
// usage: ionhop-consumer CIRCUIT COEFFICIENTS REPORT OWN_REPORT [MAP_CIRCUIT OWN_MAP]

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <ionhop/ionhop.h>

#ifndef IONHOP_EXPECTED_VERSION
#error "IONHOP_EXPECTED_VERSION: the version the package file gives, as a string"
#endif

namespace {

// One row of an hour table of the report, as printed.
struct ReportRow {
  std::string lufMhz, mufMhz, fotMhz;
};

// The report's hour tables in order: short path signal and modes, long path
// signal and modes. Each opens with a line "UTC LUF  MUF..." and holds the
// rows "HH LUF MUF X FOT ..." of hours 1..24 (X the signal or the mode at the MUF).
std::vector<std::vector<ReportRow>> readHourTables(std::istream& report) {
  std::vector<std::vector<ReportRow>> tables;
  std::string line;
  while (std::getline(report, line)) {
    if (line.rfind("UTC LUF", 0) == 0) {
      tables.emplace_back();
      continue;
    }
    if (tables.empty() || tables.back().size() == ionhop::kHoursPerDay) continue;
    std::istringstream fields(line);
    int hour = 0;
    std::string atMuf;
    ReportRow row;
    if (fields >> hour >> row.lufMhz >> row.mufMhz >> atMuf >> row.fotMhz &&
        hour == static_cast<int>(tables.back().size()) + 1)
      tables.back().push_back(row);
  }
  return tables;
}

bool writeFile(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) std::cerr << path << ": cannot write\n";
  return static_cast<bool>(file);
}

// The map file of a map-mode circuit from the coverage sweep; false, saying
// why, when the sweep does not deliver every point once and in order.
bool writeMapFile(const char* circuitPath, const ionhop::Coefficients& coefficients,
                  const char* mapPath) {
  const ionhop::CircuitReading reading = ionhop::readCircuitFile(circuitPath);
  if (!reading.accepted() || !ionhop::isMapMode(reading.circuit)) {
    std::cerr << circuitPath << ": not an accepted map-mode circuit: " << reading.problem << "\n";
    return false;
  }
  const ionhop::Circuit& circuit = reading.circuit;
  const ionhop::CoverageGrid grid = ionhop::coverageGridOf(circuit);
  std::string map = ionhop::mapFileHeader(circuit);
  ionhop::CoverageOptions options;
  options.threads = 2;
  std::int64_t nextPoint = 0;
  bool inOrder = true;
  const ionhop::SweepOutcome outcome = ionhop::sweepCoverage(
      circuit, *coefficients.tables, grid, options, [&](const ionhop::CoverageBlock& block) {
        inOrder = inOrder && block.firstPoint == nextPoint;
        nextPoint += static_cast<std::int64_t>(block.points.size());
        for (const ionhop::CoveragePoint& point : block.points)
          ionhop::appendMapRecords(circuit, point, map);
        return true;
      });
  if (outcome != ionhop::SweepOutcome::kCompleted || !inOrder || nextPoint != grid.pointCount()) {
    std::cerr << circuitPath << ": the sweep delivered " << nextPoint << " of "
              << grid.pointCount() << " points" << (inOrder ? "" : ", out of order") << "\n";
    return false;
  }
  return writeFile(mapPath, map);
}

std::string printedMhz(double mhz) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.1f", mhz);
  std::string s = text;
  return s.substr(s.find_first_not_of(' '));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    std::cerr << "usage: ionhop-consumer CIRCUIT COEFFICIENTS REPORT OWN_REPORT"
                 " [MAP_CIRCUIT OWN_MAP]\n";
    return 2;
  }
  if (std::string(ionhop::versionString()) != IONHOP_EXPECTED_VERSION) {
    std::cerr << "library version " << ionhop::versionString() << ", package file says "
              << IONHOP_EXPECTED_VERSION << "\n";
    return 1;
  }

  const ionhop::CircuitReading reading = ionhop::readCircuitFile(argv[1]);
  if (!reading.accepted()) {
    std::cerr << argv[1] << ": not accepted: " << reading.problem << "\n";
    return 1;
  }
  const ionhop::Circuit circuit = ionhop::completeCircuit(reading.input);

  ionhop::Coefficients coefficients;
  try {
    coefficients = ionhop::loadCoefficients(argv[2]);
  } catch (const ionhop::CoefficientError& e) {
    std::cerr << e.consoleText();
    return 1;
  }
  const ionhop::Prediction prediction = ionhop::predict(circuit, coefficients);

  std::ifstream report(argv[3]);
  const std::vector<std::vector<ReportRow>> tables = readHourTables(report);
  if (tables.size() != 4) {
    std::cerr << argv[3] << ": " << tables.size() << " hour tables, expected 4\n";
    return 1;
  }
  int mismatches = 0, cells = 0;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const ionhop::PathResult& path = prediction.paths[t / 2];
    const char* pathName = t / 2 == 0 ? "short" : "long";
    if (tables[t].size() != ionhop::kHoursPerDay) {
      std::cerr << argv[3] << ": table " << t + 1 << " has " << tables[t].size() << " hours\n";
      return 1;
    }
    for (int h = 0; h < ionhop::kHoursPerDay; ++h) {
      const ionhop::HourResult& hour = path.hours[h];
      const ReportRow& row = tables[t][h];
      const struct {
        const char* name;
        double predicted;
        const std::string& printed;
      } cases[] = {{"LUF", hour.lufMhz, row.lufMhz},
                   {"MUF", hour.mufMhz, row.mufMhz},
                   {"FOT", hour.fotMhz, row.fotMhz}};
      for (const auto& c : cases) {
        ++cells;
        if (printedMhz(c.predicted) != c.printed) {
          ++mismatches;
          std::cerr << pathName << " path, hour " << h + 1 << ", " << c.name << ": predict gives "
                    << printedMhz(c.predicted) << " (" << c.predicted << "), the report "
                    << c.printed << "\n";
        }
      }
    }
  }

  if (!writeFile(argv[4], ionhop::formatReport(prediction))) return 1;
  if (argc == 7 && !writeMapFile(argv[5], coefficients, argv[6])) return 1;

  // The short path's MUF at noon, as the report prints it.
  std::cout << "short path MUF at 12 UTC: " << printedMhz(prediction.paths[0].hours[11].mufMhz)
            << " MHz; " << cells - mismatches << " of " << cells << " report cells agree\n";
  return mismatches == 0 ? 0 : 1;
}
