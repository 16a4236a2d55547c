#pragma once

// Plane-wave reflection of a ray by a flat ground of finite conductivity.

#include <complex>

#include "ionhop/Antenna.h"

namespace ionhop {

// Free-space wavelength: 299.792458 / f metres for f in MHz.
inline constexpr double kSpeedOfLightMPerUs = 299.792458;

// The reflection coefficients at grazing angle Delta (sinElevation = sin Delta,
// cosElevation = cos Delta, 0 < Delta <= 90 degrees) at freqMhz, with the
// complex relative permittivity eps_c = eps_r - j 60 sigma lambda and
// r = sqrt(eps_c - cos^2 Delta) (principal root):
//   vertical   R_v = (eps_c sin Delta - r) / (eps_c sin Delta + r)  (field in the plane
//              of incidence; +1 over a perfect conductor)
//   horizontal R_h = (sin Delta - r) / (sin Delta + r)              (field horizontal;
//              -1 over a perfect conductor)
struct FresnelCoefficients {
  std::complex<double> vertical;
  std::complex<double> horizontal;
};
FresnelCoefficients fresnelCoefficients(GroundType ground, double freqMhz, double sinElevation,
                                        double cosElevation);

}  // namespace ionhop
