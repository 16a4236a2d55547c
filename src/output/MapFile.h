#pragma once

#include <string>

#include "state/PassState.h"

namespace ionhop {

// Appends the map record of the current pass: one S-unit character for each
// hour 1..24 (outer) and user frequency slot 2..freqCount (inner).
void writeMapRecord(const PassState& s, std::string& out);

}  // namespace ionhop
