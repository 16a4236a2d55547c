#include "geometry/GreatCircleBearings.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop {
namespace {

// Twice 180 / pi as the model writes it (360 / pi = 114.59156... is not used).
constexpr double kHalfAngleToDeg = 114.5916;

// Longitude difference folded into -pi..pi (exactly pi becomes -pi).
double foldLongitude(double delta) {
  if (std::fabs(delta) >= kPi) delta = (delta < 0.0) ? delta + kTwoPi : delta - kTwoPi;
  return delta;
}

// Angle at one corner of the triangle pole - here - there by the half-angle
// formula: sides colatHere, colatThere and the arc; s is half the perimeter.
double bearingAtCorner(double longHere, double longThere, double latHere, double latThere,
                       double colatHere, double colatThere, double s, double sinSMinusArc) {
  const double delta = foldLongitude(longHere - longThere);
  const double p = std::sin(s) * std::sin(s - colatThere);
  if (p == 0.0) return 180.0;
  double bearing =
      std::atan(std::sqrt(std::fabs(std::sin(s - colatHere) * sinSMinusArc / p))) *
      kHalfAngleToDeg;
  if (delta > 0.0) bearing = 360.0 - bearing;              // the other point lies to the west
  if (delta == 0.0 && latThere < latHere) bearing = 180.0;  // due south
  return bearing;
}

}  // namespace

Bearings greatCircleBearings(double latA, double longA, double latB, double longB,
                             double arcAB) {
  const double s = (kPi - latA - latB + arcAB) * 0.5;
  const double colatA = kHalfPi - latA;
  const double colatB = kHalfPi - latB;
  const double sinSMinusArc = std::sin(s - arcAB);
  Bearings b;
  b.bearingAtA = bearingAtCorner(longA, longB, latA, latB, colatA, colatB, s, sinSMinusArc);
  b.bearingAtB = bearingAtCorner(longB, longA, latB, latA, colatB, colatA, s, sinSMinusArc);
  return b;
}

}  // namespace ionhop
