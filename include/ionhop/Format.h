#pragma once

// Formatters: the report, the map file, JSON and CSV, each made from the
// prediction data alone.

#include <string>

#include "ionhop/Circuit.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"
#include "ionhop/Export.h"

namespace ionhop {

// The three banner lines that open every report.
IONHOP_API std::string reportBanner();

// The report without its banner: the two sections of the short path and the
// two of the long path, with their form feeds.
IONHOP_API std::string reportSections(const Prediction& prediction);

// The whole report file: reportBanner() followed by reportSections().
IONHOP_API std::string formatReport(const Prediction& prediction);

// The map file's header line: "ionhop ROWS COLUMNS FREQUENCIES\n".
IONHOP_API std::string mapFileHeader(const Circuit& circuit);

// Appends one grid point's records (short path, then long path: one S-unit
// character for each hour 1..24, outer, and user frequency, inner).
IONHOP_API void appendMapRecords(const Circuit& circuit, const CoveragePoint& point,
                                 std::string& out);

// What a JSON or CSV document says of where its inputs came from.
struct RunSources {
  CircuitInput input;        // the circuit as read
  Coefficients coefficients; // file and checksum (tables not read)
};

// The JSON document of a point-to-point prediction (one object, no newline at
// the end; docs/prediction.schema.json): "format", "circuit" (as completed,
// with "asRead" the circuit as read), "coefficients" and "paths". Every figure
// is the double itself (the shortest text that reads back as it); a mode is
// hops and layer ("1F", "2E"), null with its elevation when there is none.
IONHOP_API std::string formatJson(const Prediction& prediction, const RunSources& sources);

// The "circuit" object of the JSON documents alone.
IONHOP_API std::string formatCircuitJson(const Circuit& circuit, const CircuitInput& input);

// CSV: a header row, then one row per path, hour and frequency (the MUF row
// first, frequency "muf"; then the user frequencies 1, 2, ...). Figures as in
// the JSON; mode and elevation empty when there is no mode.
IONHOP_API std::string formatCsv(const Prediction& prediction);

// The JSON document of a coverage sweep (docs/coverage.schema.json), written
// as the blocks arrive: begin() gives the opening text (circuit,
// coefficients, grid, frequencies), block() the text of each block in sweep
// order, end() the closing text. "points" holds one array per grid point in
// sweep order, of four flat arrays: MUF, FOT and LUF in MHz indexed
// [path x 24 + hour - 1], the field strengths in dB indexed
// [(path x 24 + hour - 1) x F + frequency] (path 0 short, 1 long; F user
// frequencies).
class IONHOP_API CoverageJsonWriter {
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
