#include "geometry/ElevationAngle.h"

#include <cmath>

#include "state/Constants.h"
#include "state/RoundToInt.h"

namespace ionhop {

Elevation elevationAngle(double reflectionHeightKm, double hopLengthKm) {
  const double R = kEarthRadiusKm;
  // Half the central angle of the hop.
  const double a = 0.5 * hopLengthKm / R;
  const double t = (std::cos(a) - R / (R + reflectionHeightKm)) / std::sin(a);
  Elevation e;
  e.elevationDeg = radToDeg(std::atan(t));
  e.elevationDegRounded = roundToInt(e.elevationDeg);
  return e;
}

}  // namespace ionhop
