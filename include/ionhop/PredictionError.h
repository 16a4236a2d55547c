#pragma once

// The error a prediction throws when one of its intermediate values is not a
// finite number (or not a usable one, such as a MUF at or below zero), so that
// a run ends with a message instead of turning the value into a table index.
// The coefficient file's check at load refuses every file that could lead
// here; this is the model's own guard behind it.

#include <stdexcept>
#include <string>

#include "ionhop/Export.h"

namespace ionhop {

class IONHOP_API PredictionError : public std::runtime_error {
 public:
  // what() is one line without a newline: the quantity, its value, and where
  // (hour, control point or frequency) the model met it.
  explicit PredictionError(const std::string& oneLine) : std::runtime_error(oneLine) {}
};

}  // namespace ionhop
