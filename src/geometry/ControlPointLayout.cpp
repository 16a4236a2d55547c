#include "geometry/ControlPointLayout.h"

#include <cmath>

#include "geometry/DistanceFactors.h"
#include "geometry/GreatCircleBearings.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// Limit of the cosine of the longitude offset, keeping its arc cosine defined
// on meridian paths and near the poles (offsets from 0.8103 to 179.1897 degrees).
constexpr double kMaxLongitudeCosine = 0.9999;

// Arc cosine formed from the arc tangent, as the model writes it.
double arcCosine(double c) { return kHalfPi - std::atan(c / std::sqrt(1.0 - c * c)); }

// What every control point of the pass takes from site 2 and the bearing
// there: the same for all control points.
struct Site2Terms {
  double cosColat2 = 0.0;
  double sinColat2 = 0.0;
  double cosBearing2 = 0.0;
  double long2Deg = 0.0;
};

Site2Terms site2TermsOf(const PathGeometry& g) {
  const double colat2 = kHalfPi - g.lat2Rad;
  const double beta = degToRad(g.azimuth2Deg);
  Site2Terms t;
  t.cosColat2 = std::cos(colat2);
  t.sinColat2 = std::sin(colat2);
  t.cosBearing2 = std::cos(beta);
  t.long2Deg = radToDeg(g.long2Rad);
  return t;
}

void layOutControlPoint(PassState& s, const Site2Terms& site2, int k) {
  const PathGeometry& g = s.path;
  ControlPoints& cp = s.cp;
  const double alpha = cp.cpAngle[k];
  const double cosAlpha = std::cos(alpha);

  double c = cosAlpha * site2.cosColat2 + std::sin(alpha) * site2.sinColat2 * site2.cosBearing2;
  // Rounding can carry the cosine just past +-1 at a pole.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  const double colatDeg = radToDeg(arcCosine(c));
  cp.cpLat[k] = 90.0 - colatDeg;

  const double colatP = kHalfPi - degToRad(cp.cpLat[k]);
  double q = (cosAlpha - std::cos(colatP) * site2.cosColat2) /
             (std::sin(colatP) * site2.sinColat2);
  if (q > kMaxLongitudeCosine) {
    q = kMaxLongitudeCosine;
  } else if (q < -kMaxLongitudeCosine) {
    q = -kMaxLongitudeCosine;
  } else if (std::isnan(q)) {
    // A point exactly at a pole has no longitude; keep it beside site 2's meridian.
    q = kMaxLongitudeCosine;
  }
  double deltaLongDeg = radToDeg(arcCosine(q));
  if ((g.azimuth2Deg > 180.0 && alpha < kPi) || (g.azimuth2Deg < 180.0 && alpha > kPi))
    deltaLongDeg = -deltaLongDeg;

  double longDeg = site2.long2Deg + deltaLongDeg;
  if (longDeg > 180.0)
    longDeg = longDeg - 360.0;
  else if (longDeg < -180.0)
    longDeg = longDeg + 360.0;
  cp.cpLong[k] = longDeg;
}

void computeOrientation(PassState& s) {
  PathGeometry& g = s.path;
  const ControlPoints& cp = s.cp;
  // Bearing at the path midpoint toward site 1.
  double x = greatCircleBearings(g.lat1Rad, g.long1Rad, degToRad(cp.cpLat[1]),
                                 degToRad(cp.cpLong[1]), g.pathAngle * 0.5)
                 .bearingAtB;
  if (x > 180.0) x = x - 180.0;
  // Angle between the path at its midpoint and the east-west direction, 0..90.
  if (x < 90.0)
    x = 90.0 - x;
  else
    x = x - 90.0;
  const double r = x / 90.0;  // 0 east-west, 1 north-south
  g.orientCoefRatio = 0.1 * (1.0 - r) + 0.2 * r;
  g.orientCoefCubeRoot = 1.2 * (1.0 - r) + 0.2 * r;
  g.orientCoefMinSq = 0.6 * (1.0 - r) + 0.4 * r;
}

}  // namespace

void computeControlPoints(PassState& s) {
  PathGeometry& g = s.path;
  ControlPoints& cp = s.cp;

  g.eDistanceFactor = eDistanceFactorOf(g.eHopKm);
  g.fDistanceFactor = fDistanceFactorOf(g.fHopKm);

  if (g.fHopCount == 1) {
    // A one-hop path uses its midpoint for both layers.
    cp.f2CpFirst = cp.f2CpLast = cp.eCpFirst = cp.eCpLast = 1;
  } else {
    cp.f2CpFirst = 2;
    cp.f2CpLast = 3;
    cp.eCpFirst = 4;
    cp.eCpLast = 5;
  }

  const Site2Terms site2 = site2TermsOf(g);
  for (int k = 1; k <= cp.absCpLast; ++k) layOutControlPoint(s, site2, k);

  computeOrientation(s);
}

}  // namespace ionhop
