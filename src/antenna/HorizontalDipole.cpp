// Horizontal half-wave dipole over ground, closed form.
//
// Wire along the y axis at height h, broadside (azimuth 0) along x, current
// I0 sin(k (l - |s|)) with k l = pi / 2. For the ray (Delta, phi):
//   cos psi = cos Delta sin phi                      (psi: angle between ray and wire)
//   F       = cos((pi / 2) cos psi) / (1 - cos^2 psi)
//   p       = exp(-j 2 k h sin Delta)                (the image's path difference)
//   E_h     = F cos phi (1 + R_h p)                  (horizontal component)
//   E_v     = F sin phi sin Delta (1 - R_v p)        (component in the plane of incidence)
//   G       = 120 (|E_h|^2 + |E_v|^2) / R,           R = 73.13 ohm (free-space feed resistance)
// Free space (no image) gives 120 / 73.13 = 2.15 dBi broadside.

#include <cmath>

#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// 2 eta0 / (4 pi) with eta0 = 120 pi ohm: the far-field power of a unit
// current element pattern F in ohm, over the input power I0^2 R / 2, times 4 pi.
constexpr double kPatternToGainOhm = 120.0;

// Series terms of Cin(x) = sum_{n >= 1} (-1)^(n+1) x^(2n) / (2n (2n)!) summed for x = 2 pi;
// the terms fall below 1e-17 of the sum well before this many.
constexpr int kCinSeriesTerms = 40;

// R of the half-wave dipole: 30 Cin(2 pi).
constexpr double kHalfWaveResistanceFactorOhm = 30.0;

double cinOf(double x) {
  double term = 1.0;  // x^(2n) / (2n)! for the current n
  double sum = 0.0;
  for (int n = 1; n <= kCinSeriesTerms; ++n) {
    term *= x * x / ((2.0 * n - 1.0) * (2.0 * n));
    const double signedTerm = term / (2.0 * n);
    sum += (n % 2 == 1) ? signedTerm : -signedTerm;
  }
  return sum;
}

}  // namespace

double halfWaveDipoleResistanceOhm() {
  static const double resistanceOhm = kHalfWaveResistanceFactorOhm * cinOf(kTwoPi);
  return resistanceOhm;
}

RayAmplitudes dipoleAmplitudes(double elevationRad, double azimuthRad) {
  const double sinEl = std::sin(elevationRad);
  const double cosEl = std::cos(elevationRad);
  const double sinAz = std::sin(azimuthRad);
  const double cosAz = std::cos(azimuthRad);
  const double cosPsi = cosEl * sinAz;
  const double sinPsiSquared = 1.0 - cosPsi * cosPsi;
  RayAmplitudes a;
  if (sinPsiSquared <= 0.0) return a;  // along the wire: no radiation
  const double f = std::cos(kHalfPi * cosPsi) / sinPsiSquared;
  a.directTheta = f * sinAz * sinEl;
  a.imageTheta = -a.directTheta;
  a.directPhi = f * cosAz;
  a.imagePhi = -a.directPhi;
  a.scale = kPatternToGainOhm / halfWaveDipoleResistanceOhm();
  return a;
}

}  // namespace ionhop
