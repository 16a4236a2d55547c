#pragma once

#include <string>

#include "state/PassState.h"

namespace ionhop {

// Site 2 at a pole has no bearing: it is moved this close to it.
inline constexpr double kPoleLatDeg = 89.99;

// One prediction for the circuit in s: the short-path pass, then the
// long-path pass, their output appended to out.
void runPrediction(PassState& s, bool mapMode, std::string& out);

}  // namespace ionhop
