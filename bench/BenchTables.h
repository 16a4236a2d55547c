#pragma once

#include <cstdio>
#include <cstdlib>

#include "coefficients/CoefficientFile.h"
#include "support/TestCircuits.h"

namespace ionhop {

// The coefficient tables of a benchmark, loaded once; a file that does not
// load ends the program with the loader's message.
inline CoefficientTables loadBenchTables(const char* path) {
  CoefficientTables t;
  const CoefficientLoadResult r = loadCoefficients(path, t);
  if (!r.ok) {
    std::fputs(r.message.c_str(), stderr);
    std::exit(1);
  }
  return t;
}

// London in June at sunspot number 100, 1 kW into 2 dBi, four amateur bands
// (7.1, 14.2, 21.2 and 28.5 MHz), to site 2 at (lat2, long2).
inline Circuit londonCircuit(double lat2 = 0.0, double long2 = 0.0,
                             PathMethod method = PathMethod::kDefined) {
  return test::circuitOf({.lat1 = 51.5,
                          .long1 = -0.12,
                          .lat2 = lat2,
                          .long2 = long2,
                          .userFreqMhz = {7.1, 14.2, 21.2, 28.5},
                          .method = method});
}

// The same circuit swept over a map of rows x cols.
inline Circuit londonMap(std::int16_t rows, std::int16_t cols,
                         PathMethod method = PathMethod::kDefined) {
  Circuit c = londonCircuit(0.0, 0.0, method);
  c.outputMode = "Map";
  c.gridLatCount = rows;
  c.gridLongCount = cols;
  return c;
}

}  // namespace ionhop
