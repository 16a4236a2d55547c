#pragma once

// The circuit file's text cut into the lines the key matcher sees.

#include <string_view>

#include "driver/CircuitReadings.h"
#include "ionhop/CircuitReader.h"

namespace ionhop {

// Longest piece of a line handed to the key matcher, line end included.
inline constexpr int kLinePieceChars = 79;

// Applies the text line by line: a line ends at LF, CR LF or a lone CR; a
// line longer than kLinePieceChars characters is applied in pieces of that
// many. False (and nothing more applied) once more than
// kMaxCircuitFileChars characters have been taken.
bool applyCircuitText(std::string_view text, CircuitInput& input, CircuitReadings& readings);

}  // namespace ionhop
