#pragma once

#include <string>

#include "state/PassState.h"

namespace ionhop {

// Site 2 at a pole has no bearing: it is moved this close to it.
inline constexpr double kPoleLatDeg = 89.99;

// Site 2 on site 1 or on its antipode has no great-circle path: it is moved
// this far in latitude toward the equator (northward from the equator itself).
inline constexpr double kSiteOffsetLatDeg = 0.01;

// Site 2 as a prediction uses it: off the poles (lat2 of exactly +-90 becomes
// +-89.99; lat1 is never corrected).
void correctPole(Circuit& c);

// Site 2 off site 1 and off its antipode: when the two sites have no
// great-circle path, lat2 moves by kSiteOffsetLatDeg toward the equator.
// Only map mode meets this; a circuit file with such sites is refused.
void correctCoincidentSite(Circuit& c);

// One prediction for the circuit in s: site 2 corrected as above, then the
// short-path pass and the long-path pass, their output appended to out.
void runPrediction(PassState& s, bool mapMode, std::string& out);

}  // namespace ionhop
