#pragma once

#include "state/PassState.h"

namespace ionhop {

// The path-MUF stage of the ccir methods, run after the defined path
// combination and before the field strength. For every hour it replaces
// the path MUF by the basic MUF of the CCIR maps (PathMufRules.h: Report 340
// beyond 4000 km for PathMethod::kCcir, P.533-14's own rules for kCcirP533),
// with foF2 and M(3000)F2 from s.ccirGrid; it scales the defined FOT and
// upper limit by the ratio of the new MUF to the defined one, so that both
// keep the defined model's ratio to the MUF; it sets the E-layer MUF to the
// maps' (0 from 4000 km) and the hour's M(3000)F2 to the maps' at the path
// midpoint. The LUF and the geometry stay as the defined steps left them.
void applyCcirPathMuf(PassState& s);

}  // namespace ionhop
