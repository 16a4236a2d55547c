#include "geometry/Azimuths.h"

#include "geometry/GreatCircleBearings.h"

namespace ionhop {
namespace {

double reverseBearing(double b) { return (b < 180.0) ? b + 180.0 : b - 180.0; }

}  // namespace

void computeAzimuths(PassState& s) {
  PathGeometry& g = s.path;
  const Bearings b =
      greatCircleBearings(g.lat1Rad, g.long1Rad, g.lat2Rad, g.long2Rad, g.shortPathAngle);
  g.azimuth1Deg = b.bearingAtA;
  g.azimuth2Deg = b.bearingAtB;
  if (s.pathSelector == 'L') {
    g.azimuth1Deg = reverseBearing(g.azimuth1Deg);
    g.azimuth2Deg = reverseBearing(g.azimuth2Deg);
  }
}

}  // namespace ionhop
