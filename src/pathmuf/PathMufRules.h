#pragma once

#include "pathmuf/PathIonosphere.h"

// The median basic MUF of a path from foF2 and M(3000)F2 at the right control
// points (the formulas are in PathMufFormulas.h).
//
// Up to 4000 km every rule below is that of Recommendation ITU-R P.533-14
// section 3: the lowest-order F2 mode whose hops rise at least 3 degrees from
// the midpoint's mirror height; one control point (the midpoint) when the
// path is no longer than the midpoint's dmax, else the lower of the points
// half a hop from each end; raised to the E-layer MUF (foE at the midpoint
// below 2000 km, else the lower of the points 1000 km from each end).
// Beyond 4000 km the rules differ:
// - PathMufRule::kP533: P.533-14's own: the same hop rule up to 9000 km;
//   longer paths take hops of at most 4000 km rising 3 degrees from 300 km,
//   fD between vertical incidence and the 4000 km MUF, the lower of the points
//   half a hop from each end.
// - PathMufRule::kCcirReport340: the rule of CCIR Report 340 (as used by
//   IONCAP and VOACAP): the lower of the F2(4000) MUFs, 1.1 foF2 M(3000)F2, at
//   the two points 2000 km from each end.
namespace ionhop {

enum class PathMufRule { kP533, kCcirReport340 };

// Paths longer than this are worked by the long-path part of a rule.
inline constexpr double kReport340MinPathKm = 4000.0;
// The Report 340 control points lie this far from each end.
inline constexpr double kReport340PointFromEndKm = 2000.0;

// The path's basic MUF (MHz) at one UTC hour, and the part of it that the E
// layer alone gives (0 from 4000 km, or when the sun is down at a point).
struct PathMuf {
  double mufMhz = 0.0;
  double eMufMhz = 0.0;
};

PathMuf pathBasicMuf(PathIonosphere& path, int utcHour, PathMufRule rule);

}  // namespace ionhop
