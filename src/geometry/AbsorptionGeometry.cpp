#include "geometry/AbsorptionGeometry.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop {
namespace {

// Absorption hops are at most this long and are reflected at 300 km.
constexpr double kAbsorptionHopKm = 3000.0;
// Earth radius plus the reflection height (300 km) and the absorption height (90 km).
constexpr double kReflectionRadiusKm = 6671.2;
constexpr double kAbsorptionRadiusKm = 6461.2;
// Slots of the absorption points when the path has more than one absorption hop,
// or one absorption hop but several F hops (slots 2 and 3 then keep the F points).
constexpr std::int16_t kSeparateAbsorptionSlot = 6;
constexpr std::int16_t kSharedAbsorptionSlot = 2;

}  // namespace

void computeAbsorptionGeometry(PassState& s) {
  PathGeometry& g = s.path;
  ControlPoints& cp = s.cp;
  const double R = kEarthRadiusKm;

  const auto n = static_cast<std::int16_t>(g.pathLengthKm / kAbsorptionHopKm + 1.0);
  g.absHopCount = n;
  cp.absCpFirst = (n == 1 && g.fHopCount == 1) ? kSharedAbsorptionSlot : kSeparateAbsorptionSlot;
  cp.absCpLast = static_cast<std::int16_t>(cp.absCpFirst + 2 * n - 1);

  const double absHopAngle = g.pathAngle / n;
  const double theta = absHopAngle * 0.5;
  // Zenith angle of the ray at the reflection point.
  const double phi = std::atan(R * std::sin(theta) / (kReflectionRadiusKm - R * std::cos(theta)));
  const double slantRangeKm = R * std::sin(theta) / std::sin(phi);
  g.slantPathKm = n * slantRangeKm * 2.0;
  // Angle at the ground point between the downward vertical and the ray.
  const double gamma = kPi - phi - theta;
  // Incidence at 90 km: the arc sine of x, formed from the arc tangent.
  const double x = R * std::sin(gamma) / kAbsorptionRadiusKm;
  const double incidenceAngle90 = std::atan(x / std::sqrt(1.0 - x * x));
  g.absorptionPathFactor =
      5.3 / std::sqrt(std::cos(incidenceAngle90) * std::log(9500000.0 / g.slantPathKm));

  // Central angle from a hop's ground point to where its ray crosses 90 km.
  const double crossingAngle = kPi - gamma - incidenceAngle90;
  cp.cpAngle[cp.absCpFirst] = crossingAngle;
  for (int k = cp.absCpFirst + 1; k <= cp.absCpLast; ++k) {
    const bool insideHop = ((k - cp.absCpFirst) % 2) == 1;
    const double step = insideHop ? (absHopAngle - 2.0 * crossingAngle) : 2.0 * crossingAngle;
    cp.cpAngle[k] = cp.cpAngle[k - 1] + step;
  }

  g.solarActivityFactor = std::sqrt(0.008999999 * s.circuit.sunspotNumber + 1.0);
  g.lufFloorMhz = std::sqrt(g.pathLengthKm / kAbsorptionHopKm);
  g.lufThresholdMhz = g.lufFloorMhz * 2.0;
}

}  // namespace ionhop
