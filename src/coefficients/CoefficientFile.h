#pragma once

#include <cstdio>
#include <string>

#include "coefficients/CoefficientTables.h"
#include "ionhop/Coefficients.h"  // kCoefficientFileName

namespace ionhop {

// Number of decimal integers in a complete coefficient file.
inline constexpr int kCoefficientCount = 1168;

struct CoefficientLoadResult {
  bool ok = false;
  std::string message;  // console text to show on failure (complete, newlines included)
};

// Reads the coefficient file into tables, in file order.
CoefficientLoadResult loadCoefficients(const char* fileName, CoefficientTables& tables);

// The same from a stream already open; fileName names it in messages. The
// stream is left open.
CoefficientLoadResult loadCoefficientsFrom(std::FILE* file, const char* fileName,
                                           CoefficientTables& tables);

}  // namespace ionhop
