#include "muf/EMuf.h"

#include <cmath>

#include "geometry/SolarZenith.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// Longest path with an E-layer mode.
constexpr double kEModeMaxPathKm = 4000.0;

// The E-layer MUF is five times foE scaled by the E-hop distance factor.
constexpr double kEMufPerFoE = 5.0;

// The factors of foE that depend on the latitude phi and the sunspot number R
// alone: foE = (cos chi)^exponent x amplitude at solar zenith angle chi.
struct FoETerms {
  double amplitude = 0.0;
  double exponent = 0.0;
};

FoETerms foETermsOf(double cosPhi, double R) {
  FoETerms t;
  t.amplitude = 1.5 * cosPhi + 2.25 + (0.01 - 0.007 * cosPhi) * R;
  t.exponent = 0.12 * cosPhi + 0.21 + 0.0002 * R;
  return t;
}

// foE (MHz) under the sun at zenith angle chi.
double foEMhz(const FoETerms& t, double cosChi) {
  if (cosChi == 0.0) return 0.0;
  return std::pow(cosChi, t.exponent) * t.amplitude;
}

}  // namespace

void computeEMuf(PassState& s) {
  const PathGeometry& g = s.path;
  const ControlPoints& cp = s.cp;
  const double R = s.circuit.sunspotNumber;

  for (int h = 1; h <= kHours; ++h) s.hours.eMufMhz[h] = 0.0;
  if (g.pathLengthKm > kEModeMaxPathKm) return;

  const double sinDecl = std::sin(g.declinationRad);
  const double cosDecl = std::cos(g.declinationRad);

  // Everything of a control point but the hour angle is the same for all 24
  // hours: the terms of its solar zenith angle and the factors of foE.
  SolarZenithTerms zenith[kMaxControlPoints + 1] = {};
  FoETerms foE[kMaxControlPoints + 1] = {};
  for (int k = cp.eCpFirst; k <= cp.eCpLast; ++k) {
    zenith[k] = solarZenithTermsAt(cp.cpLat[k], cp.cpLong[k], sinDecl, cosDecl);
    foE[k] = foETermsOf(std::cos(degToRad(cp.cpLat[k])), R);
  }

  double eCpMufMhz[kMaxControlPoints + 1] = {};

  for (int h = 1; h <= kHours; ++h) {
    const double hourAngle = greenwichHourAngleRad(h);
    for (int k = cp.eCpFirst; k <= cp.eCpLast; ++k) {
      const double cosChi = cosSolarZenith(zenith[k], hourAngle);
      eCpMufMhz[k] = foEMhz(foE[k], cosChi) * g.eDistanceFactor * kEMufPerFoE;
    }

    // The lower of the first and the last E control point.
    const double firstMhz = eCpMufMhz[cp.eCpFirst];
    const double lastMhz = eCpMufMhz[cp.eCpLast];
    s.hours.eMufMhz[h] = firstMhz > lastMhz ? lastMhz : firstMhz;
  }
}

}  // namespace ionhop
