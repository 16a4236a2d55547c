#pragma once

// The circles of constant geomagnetic latitude of the F2-layer model's dipole
// (geomagneticLatitudeDeg of muf/F2LayerParams.h), whose axis is
// sin g = 0.1994 cos(phi) cos(lambda + 1.204) + 0.9799 sin(phi), a pole at
// about 78.5 N, 69.0 W. The axis vector is a hair short of unit length, so the
// model's |g| never quite reaches 90 degrees. Its constants are the model's own.

#include "muf/F2LayerParams.h"

namespace ionhop::coeffs {

// A geographic place (degrees; longitude -180..180) at geomagnetic latitude
// and longitude (degrees) of the model's dipole; geomagnetic longitude 0 is
// the meridian through the geographic north pole.
struct GeographicPlace {
  double latDeg = 0.0;
  double longDeg = 0.0;
};

GeographicPlace placeAtGeomagnetic(double geomagLatDeg, double geomagLongDeg);

}  // namespace ionhop::coeffs
