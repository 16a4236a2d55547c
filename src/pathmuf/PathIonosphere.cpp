#include "pathmuf/PathIonosphere.h"

#include <algorithm>
#include <cmath>

#include "geometry/MonthDeclination.h"
#include "muf/F2LayerParams.h"
#include "state/Constants.h"

namespace ionhop {

namespace {

constexpr double kTenthsPerDegree = 10.0;
// A path has at most this many distinct points (midpoint, half a hop and
// 1000 km and 2000 km from each end).
constexpr std::size_t kTypicalPointCount = 8;

}  // namespace

PathIonosphere::PathIonosphere(const DailyMapSource& source, double lat1Deg, double long1Deg,
                               double lat2Deg, double long2Deg, int month, double sunspotNumber,
                               bool longPath)
    : source_(source), sunspotNumber_(sunspotNumber) {
  const double phi1 = degToRad(lat1Deg), lambda1 = degToRad(long1Deg);
  const double phi2 = degToRad(lat2Deg), lambda2 = degToRad(long2Deg);
  ax_ = std::cos(phi1) * std::cos(lambda1);
  ay_ = std::cos(phi1) * std::sin(lambda1);
  az_ = std::sin(phi1);
  bx_ = std::cos(phi2) * std::cos(lambda2);
  by_ = std::cos(phi2) * std::sin(lambda2);
  bz_ = std::sin(phi2);
  const double dot = ax_ * bx_ + ay_ * by_ + az_ * bz_;
  angleRad_ = std::acos(std::max(-1.0, std::min(1.0, dot)));
  // The long path is the rest of the same great circle; the interpolation
  // below runs along it for an angle beyond pi.
  if (longPath) angleRad_ = kTwoPi - angleRad_;
  const double declination = degToRad(monthDeclinationTable[month] / kTenthsPerDegree);
  sinDecl_ = std::sin(declination);
  cosDecl_ = std::cos(declination);
  points_.reserve(kTypicalPointCount);
}

const PathPointDay& PathIonosphere::at(double distanceKm) {
  for (const PathPointDay& p : points_)
    if (p.distanceKm == distanceKm) return p;
  const double f = distanceKm / lengthKm();
  const double s = std::sin(angleRad_);
  const double wa = std::sin((1.0 - f) * angleRad_) / s;
  const double wb = std::sin(f * angleRad_) / s;
  const double x = wa * ax_ + wb * bx_;
  const double y = wa * ay_ + wb * by_;
  const double z = wa * az_ + wb * bz_;
  PathPointDay p;
  p.distanceKm = distanceKm;
  p.latDeg = radToDeg(std::atan2(z, std::sqrt(x * x + y * y)));
  p.longDeg = radToDeg(std::atan2(y, x));
  source_.valuesAt(p.latDeg, p.longDeg, p.maps);
  p.zenith = solarZenithTermsAt(p.latDeg, p.longDeg, sinDecl_, cosDecl_);
  p.gyroMhz = dipoleGyroMhzAt300Km(geomagneticLatitudeDeg(p.latDeg, p.longDeg));
  points_.push_back(p);
  return points_.back();
}

ControlPointIonosphere PathIonosphere::ionosphereAt(double distanceKm, int utcHour) {
  const PathPointDay& p = at(distanceKm);
  ControlPointIonosphere c;
  c.foF2Mhz = p.maps.foF2Mhz[utcHour];
  c.m3000F2 = p.maps.m3000F2[utcHour];
  c.foEMhz = ccirFoEMhz(sunspotNumber_, cosSolarZenith(p.zenith, greenwichHourAngleRad(utcHour)));
  c.gyroMhz = p.gyroMhz;
  return c;
}

}  // namespace ionhop
