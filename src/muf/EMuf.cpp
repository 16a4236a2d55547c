#include "muf/EMuf.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop {
namespace {

// Longest path with an E-layer mode.
constexpr double kEModeMaxPathKm = 4000.0;

// The E-layer MUF is five times foE scaled by the E-hop distance factor.
constexpr double kEMufPerFoE = 5.0;

constexpr double kDegPerHour = 15.0;
constexpr double kNoonHourAngleDeg = 180.0;

// foE (MHz) under the sun at zenith angle chi, latitude phi, sunspot number R:
// (cos chi)^p x A.
double foEMhz(double cosPhi, double cosChi, double R) {
  if (cosChi == 0.0) return 0.0;
  const double A = 1.5 * cosPhi + 2.25 + (0.01 - 0.007 * cosPhi) * R;
  const double p = 0.12 * cosPhi + 0.21 + 0.0002 * R;
  return std::pow(cosChi, p) * A;
}

}  // namespace

void computeEMuf(PassState& s) {
  const PathGeometry& g = s.path;
  const ControlPoints& cp = s.cp;
  const double R = s.circuit.sunspotNumber;
  const double sinDecl = std::sin(g.declinationRad);
  const double cosDecl = std::cos(g.declinationRad);

  double eCpMufMhz[kMaxControlPoints + 1] = {};

  for (int h = 1; h <= kHours; ++h) {
    s.hours.eMufMhz[h] = 0.0;
    if (g.pathLengthKm > kEModeMaxPathKm) continue;

    // Hour angle of the sun at the Greenwich meridian.
    const double a = degToRad(kDegPerHour * h - kNoonHourAngleDeg);

    for (int k = cp.eCpFirst; k <= cp.eCpLast; ++k) {
      const double phi = degToRad(cp.cpLat[k]);
      const double lambda = degToRad(cp.cpLong[k]);
      const double H = a + lambda;

      double cosChi = std::sin(phi) * sinDecl + std::cos(phi) * cosDecl * std::cos(H);
      if (cosChi < 0.0) cosChi = 0.0;  // sun below the horizon

      eCpMufMhz[k] = foEMhz(std::cos(phi), cosChi, R) * g.eDistanceFactor * kEMufPerFoE;
    }

    s.hours.eMufMhz[h] = eCpMufMhz[cp.eCpFirst];
    if (s.hours.eMufMhz[h] > eCpMufMhz[cp.eCpLast]) s.hours.eMufMhz[h] = eCpMufMhz[cp.eCpLast];
  }
}

}  // namespace ionhop
