// Quarter-wave vertical monopole on the ground, fed against a radial system
// taken as a perfect screen at its base (no loss at the feed), the ground
// reflecting in the far field. With s = sin Delta, c = cos Delta, k H = pi / 2:
//   J = [ (cos(k H s) - cos(k H)) + j (sin(k H s) - s sin(k H)) ] / c^2
//   E = c (J + R_v conj(J))
//   G = 30 |E|^2 / R_m,   R_m = R / 2 = 36.56 ohm (half the half-wave dipole's)
// Over a perfect ground (R_v = 1) this is 5.16 dBi at the horizon; over any
// real ground R_v -> -1 at grazing and the gain falls to 0 there.

#include <cmath>

#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// eta0 / (4 pi) = 30 ohm over the input power I0^2 R_m / 2 times 4 pi: 60 / (2 R_m) = 30 / R_m.
constexpr double kMonopolePatternToGainOhm = 30.0;

// cos^2 Delta below this is the zenith, where the monopole does not radiate.
constexpr double kZenithCosSquared = 1e-12;

}  // namespace

RayAmplitudes verticalAmplitudes(double elevationRad) {
  const double s = std::sin(elevationRad);
  const double c = std::cos(elevationRad);
  const double cSquared = c * c;
  RayAmplitudes a;
  if (cSquared < kZenithCosSquared) return a;
  // k H = pi / 2: cos(k H) = 0, sin(k H) = 1.
  const std::complex<double> j(std::cos(kHalfPi * s) / cSquared,
                               (std::sin(kHalfPi * s) - s) / cSquared);
  a.directTheta = c * j;
  a.imageTheta = c * std::conj(j);
  a.scale = kMonopolePatternToGainOhm / (halfWaveDipoleResistanceOhm() / 2.0);
  return a;
}

}  // namespace ionhop
