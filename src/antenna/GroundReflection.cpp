#include "antenna/GroundReflection.h"

namespace ionhop {
namespace {

// 60 sigma lambda with sigma in S/m and lambda in m: the imaginary part of the
// ground's relative permittivity (60 ohm = 1 / (2 pi c eps_0)).
constexpr double kConductivityToPermittivityOhm = 60.0;

}  // namespace

FresnelCoefficients fresnelCoefficients(GroundType ground, double freqMhz, double sinElevation,
                                        double cosElevation) {
  if (ground == GroundType::kPerfect) return {{1.0, 0.0}, {-1.0, 0.0}};
  const GroundConstants g = groundConstants(ground);
  const double wavelengthM = kSpeedOfLightMPerUs / freqMhz;
  const std::complex<double> epsC(g.relativePermittivity,
                                  -kConductivityToPermittivityOhm * g.conductivitySPerM * wavelengthM);
  const std::complex<double> r = std::sqrt(epsC - cosElevation * cosElevation);
  const std::complex<double> epsSin = epsC * sinElevation;
  return {(epsSin - r) / (epsSin + r), (sinElevation - r) / (sinElevation + r)};
}

}  // namespace ionhop
