#pragma once

#include <memory>

#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"
#include "reliability/ReceptionPass.h"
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

// The results of the pass just computed in s (computePathPass), as data.
PathResult pathResultOf(const PassState& s);

// The results of the pass just computed in s for path 0 (short) or 1 (long)
// of a coverage point.
void storeCoveragePath(const PassState& s, int path, CoveragePoint& point);

// Both passes for site 2 at latDeg, longDeg (corrected as above) into point;
// s holds the circuit and the coefficient tables and is reused point after point.
// with the reception at the point as receiver when reception is given.
void computeCoveragePoint(PassState& s, double latDeg, double longDeg, CoveragePoint& point,
                          const ReceptionPlan* reception = nullptr);

// The CCIR map grid that a prediction of circuit needs: null for the defined
// method, else the shared grid of its month and sunspot number (made on first
// use; throws std::runtime_error when the maps cannot be read).
std::shared_ptr<const CcirHourlyGrid> ccirGridFor(const Circuit& circuit);

// The coverage point of a prediction: the same figures that the sweep gives
// for its site 2.
CoveragePoint coveragePointOf(const Prediction& prediction);

}  // namespace ionhop
