#pragma once

#include <cstdint>

namespace ionhop {

struct Elevation {
  double elevationDeg = 0.0;          // negative below the horizon
  std::int16_t elevationDegRounded = 0;
};

// Elevation angle of a hop of ground length hopLengthKm (km) reflected at
// reflectionHeightKm (km) above its midpoint, by a mirror over a spherical
// earth of radius 6371.2 km:
//   tan(elevation) = cot(d / 2R) - R / (R + h) csc(d / 2R).
// Source: the elevation angle of ITU-R P.533-12, Annex 1, Section 5.1.
Elevation elevationAngle(double reflectionHeightKm, double hopLengthKm);

}  // namespace ionhop
