#include "geometry/PathAndHops.h"

#include <cmath>

#include "geometry/ElevationAngle.h"
#include "geometry/MonthDeclination.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// Reflection height of the F hop search (the E search uses kEReflectionHeightKm).
constexpr double kFReflectionHeightKm = 300.0;

// Start hop counts: one more hop every 2000 km (E) or 4000 km (F).
constexpr double kEStartHopKm = 2000.0;
constexpr double kFStartHopKm = 4000.0;

// Adds hops until a hop's unrounded elevation reaches the minimum angle.
std::int16_t searchHopCount(std::int16_t startCount, double pathLengthKm,
                            double reflectionHeightKm, double minAngleDeg) {
  std::int16_t count = startCount;
  double e = 0.0;
  do {
    const double hopKm = pathLengthKm / count;
    e = elevationAngle(reflectionHeightKm, hopKm).elevationDeg;
    if (e < minAngleDeg) ++count;
  } while (e < minAngleDeg);
  return count;
}

}  // namespace

double shortPathAngleRad(double lat1Rad, double long1Rad, double lat2Rad, double long2Rad) {
  // Cosine of the short central angle; its arc cosine is formed from the arc tangent.
  const double cosAngle = std::sin(lat1Rad) * std::sin(lat2Rad) +
                          std::cos(lat1Rad) * std::cos(lat2Rad) * std::cos(long2Rad - long1Rad);
  return kHalfPi - std::atan(cosAngle / std::sqrt(1.0 - cosAngle * cosAngle));
}

bool sitesDefinePath(const Circuit& c) {
  const double angle = shortPathAngleRad(degToRad(c.lat1), degToRad(c.long1),
                                         degToRad(c.lat2), degToRad(c.long2));
  const double minAngle = kMinSiteSeparationKm / kEarthRadiusKm;
  return angle >= minAngle && angle <= kPi - minAngle;
}

void computePathAndHops(PassState& s) {
  const Circuit& c = s.circuit;
  PathGeometry& g = s.path;
  ControlPoints& cp = s.cp;

  g.declinationRad = degToRad(monthDeclinationTable[c.month] * 0.1);
  g.lat1Rad = degToRad(c.lat1);
  g.long1Rad = degToRad(c.long1);
  g.lat2Rad = degToRad(c.lat2);
  g.long2Rad = degToRad(c.long2);

  g.shortPathAngle = shortPathAngleRad(g.lat1Rad, g.long1Rad, g.lat2Rad, g.long2Rad);
  g.pathAngle = g.shortPathAngle;
  if (s.pathSelector == 'L') g.pathAngle = kTwoPi - g.shortPathAngle;
  g.pathLengthKm = g.pathAngle * kEarthRadiusKm;

  const auto eStart = static_cast<std::int16_t>(g.pathLengthKm / kEStartHopKm + 1.0);
  const auto fStart = static_cast<std::int16_t>(g.pathLengthKm / kFStartHopKm + 1.0);
  g.eHopCount = searchHopCount(eStart, g.pathLengthKm, kEReflectionHeightKm, c.minAngleDeg);
  g.fHopCount = searchHopCount(fStart, g.pathLengthKm, kFReflectionHeightKm, c.minAngleDeg);
  g.eHopKm = g.pathLengthKm / g.eHopCount;
  g.fHopKm = g.pathLengthKm / g.fHopCount;

  cp.cpAngle[1] = g.pathAngle * 0.5;                  // path midpoint
  cp.cpAngle[2] = 0.5 * g.fHopKm / kEarthRadiusKm;    // half an F hop from site 2
  cp.cpAngle[3] = g.pathAngle - cp.cpAngle[2];        // half an F hop from site 1
  cp.cpAngle[4] = 0.5 * g.eHopKm / kEarthRadiusKm;    // half an E hop from site 2
  cp.cpAngle[5] = g.pathAngle - cp.cpAngle[4];        // half an E hop from site 1
}

}  // namespace ionhop
