#pragma once

#include <cstdio>

#include "driver/CircuitReadings.h"
#include "state/Circuit.h"

namespace ionhop {

// Longest piece of a line handed to the key matcher, newline included.
inline constexpr int kLinePieceChars = 79;

// A circuit file is a few dozen short lines; one longer than this is taken
// for something that is not a circuit file (a device that never ends).
inline constexpr long kMaxCircuitFileChars = 1048576;

enum class CircuitReadStatus {
  kComplete,   // read to its end
  kReadError,  // the stream reported an error before its end
  kTooLong,    // more than kMaxCircuitFileChars characters
};

// Reads the circuit file line by line (pieces of at most 79 characters, a CR
// before the newline dropped) and applies every piece, recording in readings
// (when given) what was read for each key. lineBuffer holds 80 characters.
CircuitReadStatus readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit,
                                  CircuitReadings* readings);

// The same without readings; true when the file was read to its end.
bool readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit);

// Values derived once after reading: frequency count, power in kW and the
// sunspot number / solar flux pair.
void completeCircuit(Circuit& circuit);

}  // namespace ionhop
