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
// Lengths are taken in wavelengths, so that with resonant legs the sums and
// P_fs depend on the droop only; the height enters as the image's phase
// exp(-j 2 k h sin Delta). With alpha = 0 this is the closed-form dipole.

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>

#include "antenna/GroundReflection.h"
#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

constexpr int kSegmentsPerLeg = 20;
constexpr double kLegWavelengths = 0.25;
constexpr int kSegments = 2 * kSegmentsPerLeg;

// Cells of the free-space power integral: elevation -90..90 and azimuth 0..360.
constexpr int kPowerElevationCells = 180;
constexpr int kPowerAzimuthCells = 180;

struct Element {
  std::array<double, 3> position;  // wavelengths from the apex
  std::array<double, 3> current;   // I dl, wavelengths
};

std::array<Element, kSegments> elementsOf(double droopDeg) {
  const double cosDroop = std::cos(degToRad(droopDeg));
  const double sinDroop = std::sin(degToRad(droopDeg));
  const double dl = kLegWavelengths / kSegmentsPerLeg;
  std::array<Element, kSegments> e{};
  for (int i = 0; i < kSegmentsPerLeg; ++i) {
    const double s = (i + 0.5) * dl;
    const double current = std::sin(kTwoPi * (kLegWavelengths - s)) * dl;
    // +y leg: current outward; -y leg: current inward (toward +y as well).
    e[static_cast<std::size_t>(i)] = {{0.0, s * cosDroop, -s * sinDroop},
                                      {0.0, current * cosDroop, -current * sinDroop}};
    e[static_cast<std::size_t>(kSegmentsPerLeg + i)] = {{0.0, -s * cosDroop, -s * sinDroop},
                                                        {0.0, current * cosDroop, current * sinDroop}};
  }
  return e;
}

struct RayFields {
  std::complex<double> directTheta, directPhi, imageTheta, imagePhi;
};

RayFields rayFieldsOf(const std::array<Element, kSegments>& elements, double elevationRad,
                      double azimuthRad) {
  const double sinEl = std::sin(elevationRad), cosEl = std::cos(elevationRad);
  const double sinAz = std::sin(azimuthRad), cosAz = std::cos(azimuthRad);
  const std::array<double, 3> u = {cosEl * cosAz, cosEl * sinAz, sinEl};
  const std::array<double, 3> thetaHat = {sinEl * cosAz, sinEl * sinAz, -cosEl};
  const std::array<double, 3> phiHat = {-sinAz, cosAz, 0.0};
  RayFields f{};
  for (const Element& e : elements) {
    const auto& r = e.position;
    const auto& j = e.current;
    const std::complex<double> direct =
        std::polar(1.0, kTwoPi * (u[0] * r[0] + u[1] * r[1] + u[2] * r[2]));
    const std::complex<double> image =
        std::polar(1.0, kTwoPi * (u[0] * r[0] + u[1] * r[1] - u[2] * r[2]));
    f.directTheta += direct * (thetaHat[0] * j[0] + thetaHat[1] * j[1] + thetaHat[2] * j[2]);
    f.directPhi += direct * (phiHat[0] * j[0] + phiHat[1] * j[1]);
    f.imageTheta += image * (-thetaHat[0] * j[0] - thetaHat[1] * j[1] + thetaHat[2] * j[2]);
    f.imagePhi += image * (-phiHat[0] * j[0] - phiHat[1] * j[1]);
  }
  return f;
}

double freeSpacePowerOf(const std::array<Element, kSegments>& elements) {
  const double dEl = kPi / kPowerElevationCells;
  const double dAz = kTwoPi / kPowerAzimuthCells;
  double total = 0.0;
  for (int i = 0; i < kPowerElevationCells; ++i) {
    const double el = -kHalfPi + (i + 0.5) * dEl;
    double ring = 0.0;
    for (int k = 0; k < kPowerAzimuthCells; ++k) {
      const RayFields f = rayFieldsOf(elements, el, (k + 0.5) * dAz);
      ring += std::norm(f.directTheta) + std::norm(f.directPhi);
    }
    total += ring * std::cos(el) * dEl * dAz;
  }
  return total;
}

// P_fs of each droop asked for, computed once.
double freeSpacePowerForDroop(double droopDeg, const std::array<Element, kSegments>& elements) {
  static std::mutex mutex;
  static std::map<double, double> powers;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = powers.find(droopDeg);
    if (it != powers.end()) return it->second;
  }
  const double power = freeSpacePowerOf(elements);
  const std::lock_guard<std::mutex> lock(mutex);
  powers.emplace(droopDeg, power);
  return power;
}

}  // namespace

double invertedVGainRatio(double heightM, double droopDeg, GroundType ground, double elevationRad,
                          double azimuthRad, double freqMhz) {
  const std::array<Element, kSegments> elements = elementsOf(droopDeg);
  const RayFields f = rayFieldsOf(elements, elevationRad, azimuthRad);
  const double sinEl = std::sin(elevationRad);
  const double wavenumberPerM = kTwoPi * freqMhz / kSpeedOfLightMPerUs;
  const std::complex<double> p = std::polar(1.0, -2.0 * wavenumberPerM * heightM * sinEl);
  const FresnelCoefficients r = fresnelCoefficients(ground, freqMhz, sinEl, std::cos(elevationRad));
  const std::complex<double> eTheta = f.directTheta + r.vertical * p * f.imageTheta;
  const std::complex<double> ePhi = f.directPhi - r.horizontal * p * f.imagePhi;
  return 2.0 * kTwoPi * (std::norm(eTheta) + std::norm(ePhi)) /
         freeSpacePowerForDroop(droopDeg, elements);
}

}  // namespace ionhop
