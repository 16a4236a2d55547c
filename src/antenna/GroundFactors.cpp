// The ground's part of every antenna's field: R_v p and R_h p (WireModels.h).

#include <cmath>

#include "antenna/GroundReflection.h"
#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {

GroundFactors groundFactors(const Antenna& antenna, double elevationRad, double freqMhz) {
  const double sinEl = std::sin(elevationRad);
  const FresnelCoefficients r = fresnelCoefficients(antenna.ground, freqMhz, sinEl, std::cos(elevationRad));
  const double heightM = antenna.type == AntennaType::kVertical ? 0.0 : antenna.heightM;
  const double wavenumberPerM = kTwoPi * freqMhz / kSpeedOfLightMPerUs;
  const std::complex<double> p = std::polar(1.0, -2.0 * wavenumberPerM * heightM * sinEl);
  return {r.vertical * p, r.horizontal * p};
}

RayAmplitudes rayAmplitudes(const Antenna& antenna, double elevationRad, double azimuthRad) {
  switch (antenna.type) {
    case AntennaType::kDipole: return dipoleAmplitudes(elevationRad, azimuthRad);
    case AntennaType::kInvertedV: return invertedVAmplitudes(antenna.droopDeg, elevationRad, azimuthRad);
    case AntennaType::kVertical: return verticalAmplitudes(elevationRad);
    case AntennaType::kYagi3:
      return yagi3Amplitudes(antenna.forwardGainDbd, antenna.frontToBackDb, elevationRad, azimuthRad);
    default: return {};
  }
}

}  // namespace ionhop
