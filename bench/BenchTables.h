#pragma once

#include <cstdio>
#include <cstdlib>

#include "coefficients/CoefficientFile.h"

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

}  // namespace ionhop
