#pragma once

// The check of one fuzz input taken for a circuit file: it is read, completed
// and checked as the program does; a refusal must be one line naming a key,
// and an accepted circuit is predicted with the given coefficient tables,
// every figure of the prediction finite. Used by the fuzz target and by the
// regression test that replays the inputs the fuzzer has found.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "coefficients/CoefficientFile.h"
#include "ionhop/CircuitReader.h"
#include "cli/MapSweep.h"
#include "driver/PathPass.h"
#include "driver/Prediction.h"
#include "ionhop/Format.h"
#include "state/PassState.h"

namespace ionhop::fuzzcheck {

// The first problem found; later ones are not recorded.
struct Problems {
  std::string first;
  void add(const char* where, const std::string& what) {
    if (first.empty()) first = std::string(where) + ": " + what;
  }
};

inline bool finite(double x) { return std::isfinite(x); }

// Every result of the pass that reaches an output is a finite number; the
// path MUF and FOT are positive and the LUF is at or above its floor.
inline void checkPass(const PassState& s, const char* where, Problems& p) {
  const HourTables& t = s.hours;
  const PathGeometry& g = s.path;
  if (!(finite(g.pathLengthKm) && g.pathLengthKm > 0.0)) p.add(where, "path length");
  if (!(finite(g.azimuth1Deg) && finite(g.azimuth2Deg))) p.add(where, "azimuth");
  if (!(g.eHopCount >= 1 && g.fHopCount >= 1)) p.add(where, "hop count");
  for (int h = 1; h <= kHours; ++h) {
    const double muf = t.mufMhz[h];
    const double fot = t.fotMhz[h];
    if (!(finite(muf) && muf > 0.0)) p.add(where, "MUF " + std::to_string(muf));
    if (!(finite(fot) && fot > 0.0)) p.add(where, "FOT " + std::to_string(fot));
    if (!finite(t.upperLimitMhz[h])) p.add(where, "upper limit");
    if (!(finite(t.lufMhz[h]) && t.lufMhz[h] >= g.lufFloorMhz)) p.add(where, "LUF");
    if (!(finite(t.m3000F2[h]) && t.m3000F2[h] > 0.0)) p.add(where, "M(3000)F2");
    if (!finite(t.eMufMhz[h])) p.add(where, "E-layer MUF");
    for (int k = s.cp.f2CpFirst; k <= s.cp.f2CpLast; ++k) {
      if (!(t.cpMufMhz[k][h] > 0.0)) p.add(where, "control-point MUF");
    }
  }
}

inline void checkText(const std::string& out, const char* where, Problems& p) {
  for (const char* bad : {"nan", "inf"}) {
    if (out.find(bad) != std::string::npos) p.add(where, std::string("output holds ") + bad);
  }
}

inline void predict(const Circuit& circuit, bool mapMode, const CoefficientTables& tables,
                    const char* where, Problems& p) {
  PassState s;
  s.circuit = circuit;
  // Names are printed as given; blanked so that the text check sees numbers only.
  s.circuit.txName.clear();
  s.circuit.rxName.clear();
  s.coefficients = &tables;
  std::string out;
  // The steps of predict(), with a look at the results of each pass.
  correctPole(s.circuit);
  correctCoincidentSite(s.circuit);
  Prediction prediction;
  prediction.circuit = s.circuit;
  CoveragePoint point;
  for (const int path : {0, 1}) {
    s.pathSelector = path == 0 ? 'S' : 'L';
    computePathPass(s);
    checkPass(s, where, p);
    prediction.paths[static_cast<std::size_t>(path)] = pathResultOf(s);
    storeCoveragePath(s, path, point);
  }
  if (mapMode)
    appendMapRecords(s.circuit, point, out);
  else
    out = reportSections(prediction);
  checkText(out, where, p);
}

// Empty when the input passes, else what went wrong.
inline std::string circuitInputProblem(const std::uint8_t* data, std::size_t size,
                                       const CoefficientTables& tables) {
  Problems p;
  const CircuitReading reading =
      readCircuitText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (reading.status == CircuitReadStatus::kTooLong) return {};
  if (reading.status != CircuitReadStatus::kAccepted) {
    const std::string& problem = reading.problem;
    if (problem.empty() || problem.find('\n') != std::string::npos ||
        problem.find('[') == std::string::npos)
      p.add("refusal message", problem);
    return p.first;
  }
  const Circuit& circuit = reading.circuit;

  if (!isMapMode(circuit)) {
    predict(circuit, false, tables, "prediction", p);
    return p.first;
  }
  // Map mode: the first cell centre of the grid, site 1 itself and its antipode.
  RunState run;
  const SweepGrid grid = sweepGridOf(circuit, run);
  Circuit point = circuit;
  point.lat2 = grid.rowLatDeg.front();
  point.long2 = grid.colLongDeg.front();
  predict(point, true, tables, "first grid point", p);
  point.lat2 = circuit.lat1;
  point.long2 = circuit.long1;
  predict(point, true, tables, "grid point on site 1", p);
  point.lat2 = -circuit.lat1;
  point.long2 = circuit.long1 > 0.0 ? circuit.long1 - 180.0 : circuit.long1 + 180.0;
  predict(point, true, tables, "grid point on the antipode of site 1", p);
  return p.first;
}

}  // namespace ionhop::fuzzcheck
