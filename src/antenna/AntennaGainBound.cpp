#include "antenna/AntennaGainBound.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "antenna/WireModels.h"
#include "ionhop/AntennaPattern.h"
#include "state/Constants.h"

namespace ionhop {

double antennaGainUpperBoundDbi(const Antenna& antenna, double elevationDeg,
                                double azimuthOffBeamDeg) {
  switch (antenna.type) {
    case AntennaType::kIsotropic: return antenna.isotropicGainDbi;
    case AntennaType::kPattern: {
      if (!antenna.pattern)
        throw std::invalid_argument("antennaGainUpperBoundDbi: a pattern antenna without its table");
      // At a table's own frequency the gain is that table's (the nearest one
      // outside them); between two it is linear in dB.
      double bound = kAntennaGainFloorDbi;
      for (const double fMhz : antenna.pattern->freqMhz)
        bound = std::max(bound, patternGainDbi(*antenna.pattern, elevationDeg, azimuthOffBeamDeg, fMhz));
      return bound;
    }
    default: break;
  }
  if (!(elevationDeg > 0.0)) return kAntennaGainFloorDbi;
  const double el = degToRad(std::min(elevationDeg, 90.0));
  const RayAmplitudes a = rayAmplitudes(antenna, el, degToRad(azimuthOffBeamDeg));
  const double theta = std::abs(a.directTheta) + std::abs(a.imageTheta);
  const double phi = std::abs(a.directPhi) + std::abs(a.imagePhi);
  const double ratio = a.scale * (theta * theta + phi * phi);
  if (!(ratio > 0.0)) return kAntennaGainFloorDbi;
  return std::max(10.0 * std::log10(ratio) + antennaEfficiencyDb(antenna), kAntennaGainFloorDbi);
}

}  // namespace ionhop
