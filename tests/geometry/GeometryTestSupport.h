#pragma once

#include "geometry/AbsorptionGeometry.h"
#include "geometry/Azimuths.h"
#include "geometry/ControlPointLayout.h"
#include "geometry/PathAndHops.h"
#include "state/Constants.h"

namespace ionhop::testing {

// Runs the geometry steps of one pass for two sites.
inline PassState geometryFor(double lat1, double long1, double lat2, double long2,
                             char selector = 'S', double minAngleDeg = 0.0, int month = 6) {
  PassState s;
  s.circuit.lat1 = lat1;
  s.circuit.long1 = long1;
  s.circuit.lat2 = lat2;
  s.circuit.long2 = long2;
  s.circuit.minAngleDeg = minAngleDeg;
  s.circuit.month = static_cast<std::int16_t>(month);
  s.pathSelector = selector;
  computePathAndHops(s);
  computeAbsorptionGeometry(s);
  computeAzimuths(s);
  computeControlPoints(s);
  return s;
}

// Sites on the equator whose short path is pathLengthKm long.
inline PassState equatorialPath(double pathLengthKm, double minAngleDeg = 0.0) {
  const double longDeg = pathLengthKm / kEarthRadiusKm * 180.0 / kPi;
  return geometryFor(0.0, 0.0, 0.0, longDeg, 'S', minAngleDeg);
}

}  // namespace ionhop::testing
