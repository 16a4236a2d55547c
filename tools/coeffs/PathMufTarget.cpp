#include "PathMufTarget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CcirEvaluation.h"
#include "PathMufMethod.h"
#include "geometry/MonthDeclination.h"
#include "geometry/SolarZenith.h"
#include "muf/F2LayerParams.h"
#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

// Paths from 2000 km take foE from the points this far from each end.
constexpr double kEPointsFromEndKm = 1000.0;
constexpr double kEMidpointMaxPathKm = 2000.0;
constexpr double kTenthsPerDegree = 10.0;

struct UnitVector {
  double x, y, z;
};

UnitVector unitVectorAt(double latDeg, double longDeg) {
  const double phi = degToRad(latDeg);
  const double lambda = degToRad(longDeg);
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// Everything of one point of the path that holds for the whole day.
struct PathPoint {
  double distanceKm = 0.0;
  DiurnalSeries series;
  SolarZenithTerms zenith;
  double gyroMhz = 0.0;
};

class PathPoints {
 public:
  PathPoints(const CcirMaps& maps, const ModipGrid& modip, const CorpusPath& path)
      : modip_(modip),
        mixed_(mixSolarLevels(maps.month[path.month - 1], path.sunspotNumber)),
        a_(unitVectorAt(path.lat1Deg, path.long1Deg)),
        b_(unitVectorAt(path.lat2Deg, path.long2Deg)) {
    const double dot = a_.x * b_.x + a_.y * b_.y + a_.z * b_.z;
    angleRad_ = std::acos(std::max(-1.0, std::min(1.0, dot)));
    const double declination =
        degToRad(monthDeclinationTable[path.month] / kTenthsPerDegree);
    sinDecl_ = std::sin(declination);
    cosDecl_ = std::cos(declination);
  }

  double lengthKm() const { return angleRad_ * kMethodEarthRadiusKm; }

  // The point distanceKm from site 1 along the path.
  const PathPoint& at(double distanceKm) {
    for (const PathPoint& p : points_)
      if (p.distanceKm == distanceKm) return p;
    const double f = distanceKm / lengthKm();
    const double s = std::sin(angleRad_);
    const double wa = std::sin((1.0 - f) * angleRad_) / s;
    const double wb = std::sin(f * angleRad_) / s;
    const double x = wa * a_.x + wb * b_.x;
    const double y = wa * a_.y + wb * b_.y;
    const double z = wa * a_.z + wb * b_.z;
    const double latDeg = radToDeg(std::atan2(z, std::sqrt(x * x + y * y)));
    const double longDeg = radToDeg(std::atan2(y, x));
    PathPoint p;
    p.distanceKm = distanceKm;
    const GeographicFunctions geo =
        geographicFunctions(modipAt(modip_, latDeg, longDeg), latDeg, longDeg);
    p.series = diurnalSeries(mixed_, geo);
    p.zenith = solarZenithTermsAt(latDeg, longDeg, sinDecl_, cosDecl_);
    p.gyroMhz = dipoleGyroMhzAt300Km(geomagneticLatitudeDeg(latDeg, longDeg));
    points_.push_back(p);
    return points_.back();
  }

 private:
  const ModipGrid& modip_;
  SolarMixedMaps mixed_;
  UnitVector a_, b_;
  double angleRad_ = 0.0;
  double sinDecl_ = 0.0, cosDecl_ = 0.0;
  std::vector<PathPoint> points_;
};

ControlPointIonosphere ionosphereAt(const PathPoint& p, int utcHour, double sunspotNumber) {
  const TimeHarmonics time = timeHarmonics(utcHour);
  ControlPointIonosphere c;
  c.foF2Mhz = foF2FromSeries(p.series, time);
  c.m3000F2 = m3000FromSeries(p.series, time);
  c.foEMhz = ccirFoEMhz(sunspotNumber,
                        cosSolarZenith(p.zenith, greenwichHourAngleRad(utcHour)));
  c.gyroMhz = p.gyroMhz;
  return c;
}

// The least number of hops n >= 1 with D / n < hop (strictly below).
int hopsShorterThan(double pathKm, double hopKm) {
  return static_cast<int>(std::floor(pathKm / hopKm)) + 1;
}

// The least number of hops n >= 1 with D / n <= hop.
int hopsNoLongerThan(double pathKm, double hopKm) {
  return std::max(1, static_cast<int>(std::ceil(pathKm / hopKm)));
}

double shortPathMufMhz(PathPoints& points, int utcHour, double R) {
  const double D = points.lengthKm();
  const ControlPointIonosphere mid = ionosphereAt(points.at(0.5 * D), utcHour, R);
  const double xMid = criticalRatioX(mid.foF2Mhz, mid.foEMhz);
  const double dmax = maxHopKm(xMid, factorB(mid.m3000F2, xMid));
  const double dh = longestHopKm(mirrorHeightKm(mid.m3000F2));
  const double d0 = D / hopsShorterThan(D, dh);

  double f2Muf = 0.0;
  if (D <= dmax) {
    f2Muf = f2HopMufMhz(mid, d0, dmax);
  } else {
    const ControlPointIonosphere a = ionosphereAt(points.at(0.5 * d0), utcHour, R);
    const ControlPointIonosphere b = ionosphereAt(points.at(D - 0.5 * d0), utcHour, R);
    f2Muf = std::min(f2HopMufMhz(a, d0, dmax), f2HopMufMhz(b, d0, dmax));
  }
  if (D >= kEModeMaxPathKm) return f2Muf;

  const double eHopKm =
      std::min(D / hopsNoLongerThan(D, longestHopKm(kEModeHeightKm)), kLongestBasicHopKm);
  double foE = mid.foEMhz;
  if (D >= kEMidpointMaxPathKm) {
    foE = std::min(ionosphereAt(points.at(kEPointsFromEndKm), utcHour, R).foEMhz,
                   ionosphereAt(points.at(D - kEPointsFromEndKm), utcHour, R).foEMhz);
  }
  const double eMuf = foE / std::cos(incidenceAngleRad(eHopKm, kEModeHeightKm));
  return std::max(f2Muf, eMuf);
}

double longPathMufMhz(PathPoints& points, int utcHour, double R) {
  const double D = points.lengthKm();
  const double dM = D / hopsNoLongerThan(D, longestHopKm(kLongMethodHeightKm));
  const double fD = longPathDistanceFactor(dM);
  const auto fBM = [&](double atKm) {
    const ControlPointIonosphere c = ionosphereAt(points.at(atKm), utcHour, R);
    const double f4 = 1.1 * c.foF2Mhz * c.m3000F2;  // the F2(4000)MUF
    const double fz = c.foF2Mhz + 0.5 * c.gyroMhz;  // vertical incidence
    return fz + (f4 - fz) * fD;
  };
  return std::min(fBM(0.5 * dM), fBM(D - 0.5 * dM));
}

}  // namespace

void targetPathMufMhz(const CcirMaps& maps, const ModipGrid& modip, const CorpusPath& path,
                      double (&mufMhz)[kPathHours + 1]) {
  PathPoints points(maps, modip, path);
  const bool longPath = points.lengthKm() > kShortMethodMaxPathKm;
  mufMhz[0] = 0.0;
  for (int h = 1; h <= kPathHours; ++h) {
    mufMhz[h] = longPath ? longPathMufMhz(points, h, path.sunspotNumber)
                         : shortPathMufMhz(points, h, path.sunspotNumber);
  }
}

}  // namespace ionhop::coeffs
