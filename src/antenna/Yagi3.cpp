// Three-element Yagi, the simple model: the half-wave dipole at the boom
// height with its forward direction along azimuth 0, plus a constant forward
// gain over the dipole (dBd), times the normalised array factor of an
// idealised driven-reflector pair that takes the gain away behind:
//   |AF|^2 = |1 + a exp(j (b + k d cos Delta cos phi))|^2 / |AF|^2 max
// with spacing d = 0.2 lambda, phase b = pi + k d (a null straight behind when
// a = 1) and current ratio a < 1 chosen so that forward over rear at the
// horizon is the front-to-back ratio: with theta = 2 k d and q = 10^(FB / 10),
//   (1 - 2 a cos theta + a^2) = q (1 - a)^2,  a = B - sqrt(B^2 - 1),  B = (q - cos theta) / (q - 1).
// The maximum over directions is straight ahead at the horizon.

#include <cmath>

#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

constexpr double kReflectorSpacingWavelengths = 0.2;
constexpr double kSpacingPhaseRad = kTwoPi * kReflectorSpacingWavelengths;  // k d
constexpr double kReflectorPhaseRad = kPi + kSpacingPhaseRad;             // b

double currentRatioFor(double frontToBackDb) {
  const double q = std::pow(10.0, frontToBackDb / 10.0);
  const double b = (q - std::cos(2.0 * kSpacingPhaseRad)) / (q - 1.0);
  return b - std::sqrt(b * b - 1.0);
}

double arrayFactorSquared(double a, double phaseRad) {
  return std::norm(1.0 + a * std::polar(1.0, phaseRad));
}

}  // namespace

RayAmplitudes yagi3Amplitudes(double forwardGainDbd, double frontToBackDb, double elevationRad,
                              double azimuthRad) {
  const double a = currentRatioFor(frontToBackDb);
  const double forward = arrayFactorSquared(a, kReflectorPhaseRad + kSpacingPhaseRad);
  const double ray = arrayFactorSquared(
      a, kReflectorPhaseRad + kSpacingPhaseRad * std::cos(elevationRad) * std::cos(azimuthRad));
  RayAmplitudes d = dipoleAmplitudes(elevationRad, azimuthRad);
  d.scale *= std::pow(10.0, forwardGainDbd / 10.0) * ray / forward;
  return d;
}

}  // namespace ionhop
