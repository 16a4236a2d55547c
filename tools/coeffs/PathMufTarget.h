#pragma once

#include "ccir/CcirMaps.h"
#include "ccir/ModipGrid.h"
#include "PathCorpus.h"

// The fit target: the median basic MUF of a path by the published ITU-R
// method, P.533-14's own rules throughout (pathmuf/PathMufRules.h), with foF2
// and M(3000)F2 evaluated from the full CCIR maps at the method's own control
// points (no grid), foE from the CCIR solar-zenith formula and fH from a
// centred dipole.
namespace ionhop::coeffs {

inline constexpr int kPathHours = 24;

// The path's basic MUF (MHz) at UTC hours 1..24 (index h, h:00 UTC; 24 is
// midnight), along the short great circle from site 1 to site 2.
void targetPathMufMhz(const CcirMaps& maps, const ModipGrid& modip, const CorpusPath& path,
                      double (&mufMhz)[kPathHours + 1]);

}  // namespace ionhop::coeffs
