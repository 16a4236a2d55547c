#pragma once

#include "CcirMaps.h"
#include "ModipGrid.h"
#include "PathCorpus.h"

// The fit target: the median basic MUF of a path by the published ITU-R
// method (PathMufMethod.h), with foF2 and M(3000)F2 from the full CCIR maps
// at the method's own control points, foE from the CCIR solar-zenith formula
// and fH from a centred dipole (the F2-layer model's own dipole axis).
//
// Paths up to 9000 km: the lowest-order F2 mode whose hops rise at least 3
// degrees from the midpoint's mirror height; one control point (the
// midpoint) when the path is no longer than the midpoint's dmax, else the
// lower of the points half a hop from each end; raised to the E-layer MUF
// below 4000 km. Longer paths: hops of at most 4000 km rising 3 degrees from
// 300 km, fD between vertical incidence and the 4000 km MUF, the lower of the
// points half a hop from each end.
namespace ionhop::coeffs {

inline constexpr int kPathHours = 24;

// The path's basic MUF (MHz) at UTC hours 1..24 (index h, h:00 UTC; 24 is
// midnight), along the short great circle from site 1 to site 2.
void targetPathMufMhz(const CcirMaps& maps, const ModipGrid& modip, const CorpusPath& path,
                      double (&mufMhz)[kPathHours + 1]);

}  // namespace ionhop::coeffs
