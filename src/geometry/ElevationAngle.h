#pragma once

#include <cstdint>

namespace ionhop {

struct Elevation {
  double elevationDeg = 0.0;          // negative below the horizon
  std::int16_t elevationDegRounded = 0;
};

// Elevation angle of a hop of ground length hopLengthKm reflected at
// reflectionHeightKm above its midpoint.
Elevation elevationAngle(double reflectionHeightKm, double hopLengthKm);

}  // namespace ionhop
