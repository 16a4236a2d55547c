#pragma once

// The check of one fuzz input taken for a coefficient file and then used: a
// file the loader accepts must give, for a few circuits of the accepted
// range (report and map, both ends of the sunspot range, short and long
// paths, near the poles), finite and positive MUF and FOT, finite upper
// limits and LUF, and no PredictionError; a refused file gets a message of
// one line. Used by the fuzz target and by the regression test that replays
// the inputs the fuzzer has found.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CircuitInputCheck.h"
#include "CoefficientInputCheck.h"
#include "driver/CircuitCheck.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/PredictionError.h"

namespace ionhop::fuzzcheck {

// Circuits of the accepted range that reach different parts of the tables.
// A negative [SSN] is a solar flux, so the lowest sunspot number is set after
// reading: circuitOfText gives "[SSN] 0" circuits kMinSunspotNumber.
inline const std::vector<std::string>& predictCircuitTexts() {
  static const std::vector<std::string> texts = {
      // Short path (E layer, above-MUF correction), highest sunspot number, upper decile.
      "[Month] 1\n[SSN] 400\n[Lat1] 51.5\n[Long1] -0.1\n[Lat2] 41.9\n[Long2] 12.5\n"
      "[Power] 100\n[Percent] 10\n[Freq01] 3\n[Freq02] 30\n",
      // Several F hops across the equator, lowest sunspot number, lower decile.
      "[Month] 6\n[SSN] 0\n[Lat1] 60\n[Long1] 10\n[Lat2] -35\n[Long2] 150\n"
      "[Power] 1\n[Percent] 90\n[MinAngle] 10\n[Freq01] 2\n[Freq02] 40\n",
      // Over the geomagnetic pole (polar table), steep minimum angle.
      "[Month] 4\n[SSN] 400\n[Lat1] 70\n[Long1] -100\n[Lat2] 80\n[Long2] 60\n"
      "[Power] 1000\n[Percent] 90\n[MinAngle] 30\n[Freq01] 5\n",
      // One hop of about 3700 km, where the F distance factor exceeds 1.
      "[Month] 11\n[SSN] 0\n[Lat1] -10\n[Long1] 20\n[Lat2] -10\n[Long2] 53.7\n"
      "[Power] 100\n[Percent] 10\n[MinAngle] 0\n[Freq01] 14\n",
  };
  return texts;
}

// A map: a coarse grid from a site near the geomagnetic pole.
inline constexpr const char* kPredictMapText =
    "[Month] 8\n[SSN] 400\n[Lat1] 78\n[Long1] -69\n[Power] 100\n[Percent] 90\n"
    "[Output] Map\n[Nb-Lat] 3\n[Nb-Long] 4\n[Freq01] 7\n[Freq02] 21\n";

inline Circuit circuitOfText(const std::string& text) {
  const CircuitReading reading = readCircuitText(text);
  if (!reading.accepted()) {
    std::fprintf(stderr, "CoefficientPredictCheck.h: circuit refused: %s\n",
                 reading.problem.c_str());
    std::abort();
  }
  Circuit circuit = reading.circuit;
  // The lowest accepted sunspot number, which no [SSN] line gives exactly.
  if (circuit.sunspotNumber == 0.0) circuit.sunspotNumber = kMinSunspotNumber;
  return circuit;
}

// Empty when the input passes, else what went wrong.
inline std::string coefficientPredictProblem(const std::uint8_t* data, std::size_t size) {
  CoefficientTables tables;
  const std::optional<CoefficientLoadResult> r = loadCoefficientInput(data, size, tables);
  if (!r) return {};
  const std::string loadProblem = loadedCoefficientProblem(*r, tables);
  if (!loadProblem.empty() || !r->ok) return loadProblem;

  Problems p;
  try {
    for (const std::string& circuitText : predictCircuitTexts())
      predict(circuitOfText(circuitText), false, tables, "report circuit", p);

    const Circuit map = circuitOfText(kPredictMapText);
    RunState run;
    const SweepGrid grid = sweepGridOf(map, run);
    for (const double latDeg : grid.rowLatDeg) {
      for (const double longDeg : grid.colLongDeg) {
        Circuit point = map;
        point.lat2 = latDeg;
        point.long2 = longDeg;
        predict(point, true, tables, "map point", p);
      }
    }
  } catch (const PredictionError& e) {
    p.add("accepted file", std::string("PredictionError: ") + e.what());
  }
  return p.first;
}

}  // namespace ionhop::fuzzcheck
