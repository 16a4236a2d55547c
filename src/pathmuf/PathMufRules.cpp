#include "pathmuf/PathMufRules.h"

#include <algorithm>
#include <cmath>

namespace ionhop {

namespace {

// Paths from 2000 km take foE from the points this far from each end.
constexpr double kEPointsFromEndKm = 1000.0;
constexpr double kEMidpointMaxPathKm = 2000.0;
// The F2(4000) MUF is this many times foF2 M(3000)F2.
constexpr double kF2Muf4000Factor = 1.1;

// The least number of hops n >= 1 with D / n < hop (strictly below).
int hopsShorterThan(double pathKm, double hopKm) {
  return static_cast<int>(std::floor(pathKm / hopKm)) + 1;
}

// The least number of hops n >= 1 with D / n <= hop.
int hopsNoLongerThan(double pathKm, double hopKm) {
  return std::max(1, static_cast<int>(std::ceil(pathKm / hopKm)));
}

PathMuf hopRuleMuf(PathIonosphere& points, int utcHour) {
  const double D = points.lengthKm();
  const ControlPointIonosphere mid = points.ionosphereAt(0.5 * D, utcHour);
  const double xMid = criticalRatioX(mid.foF2Mhz, mid.foEMhz);
  const double dmax = maxHopKm(xMid, factorB(mid.m3000F2, xMid));
  const double dh = longestHopKm(mirrorHeightKm(mid.m3000F2));
  const double d0 = D / hopsShorterThan(D, dh);

  double f2Muf = 0.0;
  if (D <= dmax) {
    f2Muf = f2HopMufMhz(mid, d0, dmax);
  } else {
    const ControlPointIonosphere a = points.ionosphereAt(0.5 * d0, utcHour);
    const ControlPointIonosphere b = points.ionosphereAt(D - 0.5 * d0, utcHour);
    f2Muf = std::min(f2HopMufMhz(a, d0, dmax), f2HopMufMhz(b, d0, dmax));
  }
  if (D >= kEModeMaxPathKm) return {f2Muf, 0.0};

  const double eHopKm =
      std::min(D / hopsNoLongerThan(D, longestHopKm(kEModeHeightKm)), kLongestBasicHopKm);
  double foE = mid.foEMhz;
  if (D >= kEMidpointMaxPathKm) {
    foE = std::min(points.ionosphereAt(kEPointsFromEndKm, utcHour).foEMhz,
                   points.ionosphereAt(D - kEPointsFromEndKm, utcHour).foEMhz);
  }
  const double eMuf = foE / std::cos(incidenceAngleRad(eHopKm, kEModeHeightKm));
  return {std::max(f2Muf, eMuf), eMuf};
}

double p533LongPathMufMhz(PathIonosphere& points, int utcHour) {
  const double D = points.lengthKm();
  const double dM = D / hopsNoLongerThan(D, longestHopKm(kLongMethodHeightKm));
  const double fD = longPathDistanceFactor(dM);
  const auto fBM = [&](double atKm) {
    const ControlPointIonosphere c = points.ionosphereAt(atKm, utcHour);
    const double f4 = kF2Muf4000Factor * c.foF2Mhz * c.m3000F2;  // the F2(4000)MUF
    const double fz = c.foF2Mhz + 0.5 * c.gyroMhz;               // vertical incidence
    return fz + (f4 - fz) * fD;
  };
  return std::min(fBM(0.5 * dM), fBM(D - 0.5 * dM));
}

double report340MufMhz(PathIonosphere& points, int utcHour) {
  const double D = points.lengthKm();
  const auto f4 = [&](double atKm) {
    const ControlPointIonosphere c = points.ionosphereAt(atKm, utcHour);
    return kF2Muf4000Factor * c.foF2Mhz * c.m3000F2;
  };
  return std::min(f4(kReport340PointFromEndKm), f4(D - kReport340PointFromEndKm));
}

}  // namespace

PathMuf pathBasicMuf(PathIonosphere& path, int utcHour, PathMufRule rule) {
  const double D = path.lengthKm();
  if (rule == PathMufRule::kCcirReport340) {
    if (D > kReport340MinPathKm) return {report340MufMhz(path, utcHour), 0.0};
    return hopRuleMuf(path, utcHour);
  }
  if (D > kShortMethodMaxPathKm) return {p533LongPathMufMhz(path, utcHour), 0.0};
  return hopRuleMuf(path, utcHour);
}

}  // namespace ionhop
