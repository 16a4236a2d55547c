#pragma once

// An upper bound of an antenna's gain toward one direction over every
// frequency, for a search over frequencies that skips those whose signal
// cannot be strong enough.

#include "ionhop/Antenna.h"

namespace ionhop {

// No less than antennaGainDbi(antenna, elevationDeg, azimuthOffBeamDeg, f) at
// any frequency f > 0 (dBi). The wire antennas' field toward a ray is
// A + rho A' per polarisation (WireModels.h) with A, A' fixed by the
// direction and |rho| <= 1 (a passive ground reflects at most what it
// receives, and the image's phase has modulus 1), so their gain is at most
// scale ((|A_theta| + |A'_theta|)^2 + (|A_phi| + |A'_phi|)^2) with the
// efficiency added; a pattern's is at most the greatest of its frequency
// tables' gains toward the direction (it is linear between two of them); the
// isotrope's is its gain.
double antennaGainUpperBoundDbi(const Antenna& antenna, double elevationDeg,
                                double azimuthOffBeamDeg);

}  // namespace ionhop
