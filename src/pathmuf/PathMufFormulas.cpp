#include "pathmuf/PathMufFormulas.h"

#include <algorithm>
#include <cmath>

#include "state/Constants.h"

namespace ionhop {

namespace {

constexpr double kLeastX = 2.0;
constexpr double kReferenceHopKm = 3000.0;
constexpr double kHighestMirrorKm = 500.0;
constexpr double kSurfaceEquatorGyroMhz = 0.8;
constexpr double kGyroHeightKm = 300.0;

// fD = sum_k C_k dM^(k+1), k = 0..6.
constexpr double kFdC0 = 29.1996868566837e-6;
constexpr double kFdC1 = 87.4376851991085e-9;
constexpr double kFdC2 = 22.0776941764705e-12;
constexpr double kFdC3 = 102.342990689362e-15;
constexpr double kFdC4 = -92.4986988833091e-18;
constexpr double kFdC5 = 25.8520201885984e-21;
constexpr double kFdC6 = -2.40074637494790e-24;

}  // namespace

double criticalRatioX(double foF2Mhz, double foEMhz) {
  if (foEMhz <= 0.0) return kLeastX;
  return std::max(foF2Mhz / foEMhz, kLeastX);
}

double factorB(double m3000F2, double x) {
  const double M = m3000F2;
  return M - 0.124 + (M * M - 4.0) * (0.0215 + 0.005 * std::sin(7.854 / x - 1.9635));
}

double maxHopKm(double x, double B) {
  const double x2 = x * x;
  const double x4 = x2 * x2;
  const double x6 = x4 * x2;
  const double d =
      4780.0 + (12610.0 + 2140.0 / x2 - 49720.0 / x4 + 688900.0 / x6) * (1.0 / B - 0.303);
  return std::min(d, kLongestBasicHopKm);
}

double distanceCurveCd(double hopKm, double dmaxKm) {
  const double Z = 1.0 - 2.0 * hopKm / dmaxKm;
  return 0.74 +
         Z * (-0.591 + Z * (-0.424 + Z * (-0.090 + Z * (0.088 + Z * (0.181 + Z * 0.096)))));
}

double f2HopMufMhz(const ControlPointIonosphere& cp, double hopKm, double dmaxKm) {
  const double x = criticalRatioX(cp.foF2Mhz, cp.foEMhz);
  const double B = factorB(cp.m3000F2, x);
  const double cd = distanceCurveCd(std::min(hopKm, dmaxKm), dmaxKm);
  const double c3000 = distanceCurveCd(kReferenceHopKm, dmaxKm);
  return (1.0 + (cd / c3000) * (B - 1.0)) * cp.foF2Mhz +
         0.5 * cp.gyroMhz * (1.0 - hopKm / dmaxKm);
}

double mirrorHeightKm(double m3000F2) {
  return std::min(1490.0 / m3000F2 - 176.0, kHighestMirrorKm);
}

double incidenceAngleRad(double hopKm, double heightKm) {
  const double theta = hopKm / (2.0 * kMethodEarthRadiusKm);
  return std::atan2(std::sin(theta), 1.0 + heightKm / kMethodEarthRadiusKm - std::cos(theta));
}

double longestHopKm(double heightKm) {
  const double delta = degToRad(kMethodMinElevationDeg);
  const double i =
      std::asin(kMethodEarthRadiusKm * std::cos(delta) / (kMethodEarthRadiusKm + heightKm));
  return std::min(2.0 * kMethodEarthRadiusKm * (kHalfPi - delta - i), kLongestBasicHopKm);
}

double longPathDistanceFactor(double hopKm) {
  const double d = hopKm;
  return ((((((kFdC6 * d + kFdC5) * d + kFdC4) * d + kFdC3) * d + kFdC2) * d + kFdC1) * d +
          kFdC0) *
         d;
}

double dipoleGyroMhzAt300Km(double geomagLatDeg) {
  const double s = std::sin(degToRad(geomagLatDeg));
  const double r = kMethodEarthRadiusKm / (kMethodEarthRadiusKm + kGyroHeightKm);
  return kSurfaceEquatorGyroMhz * std::sqrt(1.0 + 3.0 * s * s) * (r * r * r);
}

double ccirFoEMhz(double sunspotNumber, double cosChi) {
  if (cosChi <= 0.0) return 0.0;
  return 0.9 * std::pow((180.0 + 1.44 * sunspotNumber) * cosChi, 0.25);
}

}  // namespace ionhop
