#pragma once

#include <cmath>

#include "state/Constants.h"

namespace ionhop {

// The sun's zenith angle chi at one place through the day:
//   cos chi = sin(lat) sin(decl) + cos(lat) cos(decl) cos(hour angle),
// with the parts that do not change with the hour formed once.
struct SolarZenithTerms {
  double longRad = 0.0;
  double sinLatSinDecl = 0.0;
  double cosLatCosDecl = 0.0;
};

inline SolarZenithTerms solarZenithTermsAt(double latDeg, double longDeg, double sinDecl,
                                           double cosDecl) {
  const double phi = degToRad(latDeg);
  SolarZenithTerms t;
  t.longRad = degToRad(longDeg);
  t.sinLatSinDecl = std::sin(phi) * sinDecl;
  t.cosLatCosDecl = std::cos(phi) * cosDecl;
  return t;
}

// Hour angle of the sun at longitude 0 at UTC hour h: it stands over that
// meridian at 12:00, so 15 h - 180 degrees.
inline double greenwichHourAngleRad(int utcHour) {
  constexpr double kNoonHourAngleDeg = 180.0;
  return degToRad(kDegPerHour * utcHour - kNoonHourAngleDeg);
}

// cos chi at the place of t, held at 0 while the sun is below the horizon.
inline double cosSolarZenith(const SolarZenithTerms& t, double greenwichHourAngle) {
  const double c = t.sinLatSinDecl + t.cosLatCosDecl * std::cos(greenwichHourAngle + t.longRad);
  return c < 0.0 ? 0.0 : c;
}

}  // namespace ionhop
