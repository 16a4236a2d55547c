#pragma once

// Whether the F2-layer model gives usable values with a set of coefficient
// tables anywhere in the accepted inputs: every month, UTC hour, place and
// sunspot number from kMinSunspotNumber to kMaxSunspotNumber.

#include <string>

#include "coefficients/CoefficientTables.h"

namespace ionhop {

// The largest F distance factor of a hop shorter than 4000 km (the F hop
// search keeps every hop below that): 1.009064 at 3791 km, above 1 from
// 3657 to 3903 km. Above 1 the
// control-point MUF and FOT lie a little beyond their long-hop values, on the
// far side from the vertical-incidence term.
inline constexpr double kMaxFDistanceFactor = 1.00907;

// Empty when, for every accepted input, foF2, M(3000)F2 and the FOT ratio
// are above 0 and so the MUF and the FOT of every control point are finite
// and above 0. Otherwise one line, newline-terminated, that names fileName,
// the number's position in the file, its table and indices, the value the
// model reaches and where. The derivation is in CoefficientSoundness.cpp
// and docs/coefficients.md.
std::string coefficientSoundnessProblem(const CoefficientTables& tables,
                                        const std::string& fileName);

}  // namespace ionhop
