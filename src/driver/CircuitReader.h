#pragma once

#include <cstdio>

#include "state/Circuit.h"

namespace ionhop {

// Longest piece of a line handed to the key matcher, newline included.
inline constexpr int kLinePieceChars = 79;

// Reads the circuit file line by line (pieces of at most 79 characters, a CR
// before the newline dropped) and applies every piece. lineBuffer holds 80
// characters. Returns false when the file cannot be read to its end.
bool readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit);

// Values derived once after reading: frequency count, power in kW and the
// sunspot number / solar flux pair.
void completeCircuit(Circuit& circuit);

}  // namespace ionhop
