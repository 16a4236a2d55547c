#pragma once

// Every antenna over ground, in one form: the far field toward a ray is that
// of the antenna and of its image in the ground,
//   E_theta = A_theta + rho_v A'_theta,   E_phi = A_phi - rho_h A'_phi,
//   G       = scale (|E_theta|^2 + |E_phi|^2)          (linear, over the isotrope)
// where the amplitudes A (direct) and A' (image) depend on the ray's
// direction only (the wires being resonant, their shape in wavelengths is the
// same at every frequency) and rho_v = R_v p, rho_h = R_h p on the elevation
// and frequency only: the Fresnel coefficients (GroundReflection.h) times the
// image's phase p = exp(-j 2 k h sin Delta) for the antenna's height h. So a
// table of the gain can be made from a table of each.
//
// Angles in radians: elevationRad in (0, pi/2], azimuthRad from the main beam.

#include <complex>

#include "ionhop/Antenna.h"

namespace ionhop {

struct RayAmplitudes {
  std::complex<double> directTheta, imageTheta, directPhi, imagePhi;
  double scale = 0.0;
};

struct GroundFactors {
  std::complex<double> vertical;    // R_v p
  std::complex<double> horizontal;  // R_h p
};

// The amplitudes of the antenna's type (not kIsotropic, not kPattern).
RayAmplitudes rayAmplitudes(const Antenna& antenna, double elevationRad, double azimuthRad);

// The ground factors of the antenna at its height (0 for the vertical, whose
// base is on the ground).
GroundFactors groundFactors(const Antenna& antenna, double elevationRad, double freqMhz);

inline double gainRatioOf(const RayAmplitudes& a, const GroundFactors& g) {
  return a.scale * (std::norm(a.directTheta + g.vertical * a.imageTheta) +
                    std::norm(a.directPhi - g.horizontal * a.imagePhi));
}

// The amplitudes of each type (the models' files).
RayAmplitudes dipoleAmplitudes(double elevationRad, double azimuthRad);
RayAmplitudes verticalAmplitudes(double elevationRad);
RayAmplitudes invertedVAmplitudes(double droopDeg, double elevationRad, double azimuthRad);
RayAmplitudes yagi3Amplitudes(double forwardGainDbd, double frontToBackDb, double elevationRad,
                              double azimuthRad);

// Radiation resistance of a half-wave dipole in free space, referred to its
// current maximum: 30 Cin(2 pi) = 73.13 ohm, Cin(x) = integral_0^x (1 - cos t) / t dt.
double halfWaveDipoleResistanceOhm();

}  // namespace ionhop
