// Inverted V by the current-element method: each quarter-wave leg split into
// short segments carrying the sinusoidal current of the feed at the apex,
// their fields summed with those of their ground images.
//
// Apex at height h on the feed; legs of length l = lambda / 4 from the apex
// down at the droop angle alpha along +y and -y, ends at (0, +-l cos alpha,
// h - l sin alpha); broadside along x. Segment i at r_i carries the vector
// current I_i dl_i, I(s) = sin(k (l - s)) at distance s from the feed, the
// current flowing toward +y along the whole wire. For the ray
// u = (cos Delta cos phi, cos Delta sin phi, sin Delta) with
// theta_hat = (sin Delta cos phi, sin Delta sin phi, -cos Delta) and
// phi_hat = (-sin phi, cos phi, 0):
//   A   = sum_i exp(j k u . r_i) I_i dl_i                     (direct)
//   A'  = sum_i exp(j k u . r_i') I_i' dl_i',  r' = (x, y, -z),  I' dl' = (-dx, -dy, +dz) I   (image)
//   E_theta = theta_hat . A + R_v (theta_hat . A'),   E_phi = phi_hat . A - R_h (phi_hat . A')
//   G = 4 pi (|E_theta|^2 + |E_phi|^2) / P_fs,  P_fs = integral over the sphere of
//       |theta_hat . A|^2 + |phi_hat . A|^2 (free space, no image)
// Lengths are taken in wavelengths and positions from the apex (the image's
// from the image of the apex), so the sums and P_fs depend on the droop only;
// the height enters as the image's phase exp(-j 2 k h sin Delta). With
// alpha = 0 this is the closed-form dipole.

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>

#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

constexpr int kSegmentsPerLeg = 20;
constexpr double kLegWavelengths = 0.25;
constexpr double kSegmentWavelengths = kLegWavelengths / kSegmentsPerLeg;

// Cells of the free-space power integral: elevation -90..90 and azimuth 0..360.
constexpr int kPowerElevationCells = 180;
constexpr int kPowerAzimuthCells = 180;

using Vector = std::array<double, 3>;

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// sum_i exp(j 2 pi u.r_i) I_i dl along a leg whose unit vector from the apex
// is leg, segment i at (i + 1/2) dl: the phases advance by a constant step.
std::complex<double> legSum(const Vector& u, const Vector& leg) {
  const double stepRad = kTwoPi * kSegmentWavelengths * dot(u, leg);
  const std::complex<double> step = std::polar(1.0, stepRad);
  std::complex<double> phase = std::polar(1.0, 0.5 * stepRad);
  std::complex<double> sum;
  for (int i = 0; i < kSegmentsPerLeg; ++i) {
    const double s = (i + 0.5) * kSegmentWavelengths;
    sum += phase * (std::sin(kTwoPi * (kLegWavelengths - s)) * kSegmentWavelengths);
    phase *= step;
  }
  return sum;
}

struct Legs {
  Vector plusLeg, minusLeg;            // unit vectors from the apex along each leg
  Vector plusCurrent, minusCurrent;    // unit vectors of the current on each leg (toward +y)
  Vector plusImageLeg, minusImageLeg;  // the same for the image (z mirrored)
  Vector plusImageCurrent, minusImageCurrent;
};

Legs legsOf(double droopDeg) {
  const double c = std::cos(degToRad(droopDeg));
  const double s = std::sin(degToRad(droopDeg));
  Legs l;
  l.plusLeg = {0.0, c, -s};
  l.minusLeg = {0.0, -c, -s};
  l.plusCurrent = {0.0, c, -s};  // outward on the +y leg
  l.minusCurrent = {0.0, c, s};  // inward on the -y leg
  l.plusImageLeg = {0.0, c, s};
  l.minusImageLeg = {0.0, -c, s};
  l.plusImageCurrent = {0.0, -c, -s};  // horizontal part reversed, vertical kept
  l.minusImageCurrent = {0.0, -c, s};
  return l;
}

RayAmplitudes fieldsOf(const Legs& l, double elevationRad, double azimuthRad) {
  const double sinEl = std::sin(elevationRad), cosEl = std::cos(elevationRad);
  const double sinAz = std::sin(azimuthRad), cosAz = std::cos(azimuthRad);
  const Vector u = {cosEl * cosAz, cosEl * sinAz, sinEl};
  const Vector thetaHat = {sinEl * cosAz, sinEl * sinAz, -cosEl};
  const Vector phiHat = {-sinAz, cosAz, 0.0};
  const std::complex<double> plus = legSum(u, l.plusLeg), minus = legSum(u, l.minusLeg);
  const std::complex<double> plusImage = legSum(u, l.plusImageLeg);
  const std::complex<double> minusImage = legSum(u, l.minusImageLeg);
  RayAmplitudes a;
  a.directTheta = plus * dot(thetaHat, l.plusCurrent) + minus * dot(thetaHat, l.minusCurrent);
  a.directPhi = plus * dot(phiHat, l.plusCurrent) + minus * dot(phiHat, l.minusCurrent);
  a.imageTheta = plusImage * dot(thetaHat, l.plusImageCurrent) +
                 minusImage * dot(thetaHat, l.minusImageCurrent);
  a.imagePhi = plusImage * dot(phiHat, l.plusImageCurrent) +
               minusImage * dot(phiHat, l.minusImageCurrent);
  return a;
}

double freeSpacePowerOf(const Legs& legs) {
  const double dEl = kPi / kPowerElevationCells;
  const double dAz = kTwoPi / kPowerAzimuthCells;
  double total = 0.0;
  for (int i = 0; i < kPowerElevationCells; ++i) {
    const double el = -kHalfPi + (i + 0.5) * dEl;
    double ring = 0.0;
    for (int k = 0; k < kPowerAzimuthCells; ++k) {
      const RayAmplitudes f = fieldsOf(legs, el, (k + 0.5) * dAz);
      ring += std::norm(f.directTheta) + std::norm(f.directPhi);
    }
    total += ring * std::cos(el) * dEl * dAz;
  }
  return total;
}

// 4 pi / P_fs of each droop asked for, computed once.
double scaleForDroop(double droopDeg, const Legs& legs) {
  static std::mutex mutex;
  static std::map<double, double> scales;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = scales.find(droopDeg);
    if (it != scales.end()) return it->second;
  }
  const double scale = 2.0 * kTwoPi / freeSpacePowerOf(legs);
  const std::lock_guard<std::mutex> lock(mutex);
  scales.emplace(droopDeg, scale);
  return scale;
}

}  // namespace

RayAmplitudes invertedVAmplitudes(double droopDeg, double elevationRad, double azimuthRad) {
  const Legs legs = legsOf(droopDeg);
  RayAmplitudes a = fieldsOf(legs, elevationRad, azimuthRad);
  a.scale = scaleForDroop(droopDeg, legs);
  return a;
}

}  // namespace ionhop
