#pragma once

// Formatters: the report, the map file, JSON and CSV, each made from the
// prediction data alone.

#include <string>

#include "ionhop/Circuit.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"

namespace ionhop {

// The three banner lines that open every report.
std::string reportBanner();

// The report without its banner: the two sections of the short path and the
// two of the long path, with their form feeds.
std::string reportSections(const Prediction& prediction);

// The whole report file: reportBanner() followed by reportSections().
std::string formatReport(const Prediction& prediction);

// The map file's header line: "ionhop ROWS COLUMNS FREQUENCIES\n".
std::string mapFileHeader(const Circuit& circuit);

// Appends one grid point's records (short path, then long path: one S-unit
// character for each hour 1..24, outer, and user frequency, inner).
void appendMapRecords(const Circuit& circuit, const CoveragePoint& point, std::string& out);

// What a JSON or CSV document says of where its inputs came from.
struct RunSources {
  CircuitInput input;        // the circuit as read
  Coefficients coefficients; // file and checksum (tables not read)
};

// The JSON document of a point-to-point prediction (one object, no newline at
// the end): "circuit" (as read and as completed), "coefficients" and "paths".
std::string formatJson(const Prediction& prediction, const RunSources& sources);

// CSV: a header row, then one row per path, hour and frequency (the MUF first).
std::string formatCsv(const Prediction& prediction);

// The JSON document of a coverage sweep, written as the blocks arrive:
// begin() gives the opening text (circuit, coefficients, grid), block() the
// text of each block in sweep order, end() the closing text.
class CoverageJsonWriter {
 public:
  CoverageJsonWriter(const Circuit& circuit, const CoverageGrid& grid, const RunSources& sources);
  std::string begin() const;
  std::string block(const CoverageBlock& block);
  std::string end() const;

 private:
  const Circuit& circuit_;
  const CoverageGrid& grid_;
  const RunSources& sources_;
  std::int64_t pointsWritten_ = 0;
};

}  // namespace ionhop
