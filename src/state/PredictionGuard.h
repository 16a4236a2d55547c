#pragma once

// Guards of the model's intermediate values: a value that is not a finite
// number (or a MUF or FOT not above 0) ends the prediction with a
// PredictionError instead of reaching a table index or the output.

#include <cmath>
#include <cstdio>
#include <string>

#include "ionhop/PredictionError.h"

namespace ionhop {

// Throws PredictionError naming quantity (with its unit) and where it arose.
[[noreturn]] inline void throwPredictionError(const char* quantity, double value,
                                              const char* where) {
  char text[160];
  std::snprintf(text, sizeof text, "the model reached %s of %g %s", quantity, value, where);
  throw PredictionError(std::string(text) +
                        ": the coefficient tables cannot be used for this circuit");
}

inline std::string hourAndPoint(int utcHour, int controlPoint) {
  return "at UTC hour " + std::to_string(utcHour) + ", control point " +
         std::to_string(controlPoint);
}

inline void requireFinite(double value, const char* quantity, int utcHour, int controlPoint) {
  if (!std::isfinite(value))
    throwPredictionError(quantity, value, hourAndPoint(utcHour, controlPoint).c_str());
}

inline void requireFiniteAbove0(double value, const char* quantity, int utcHour,
                                int controlPoint) {
  if (!(std::isfinite(value) && value > 0.0))
    throwPredictionError(quantity, value, hourAndPoint(utcHour, controlPoint).c_str());
}

}  // namespace ionhop
