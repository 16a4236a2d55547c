#pragma once

#include <cstdint>

namespace ionhop {

inline constexpr int kMaxControlPoints = 40;

// Control-point slots of the current pass, indexed 1..40: slot 1 the path
// midpoint, 2 and 3 half an F hop from site 2 and site 1, 4 and 5 half an E
// hop from each, the absorption points from absCpFirst (2 or 6) on.
struct ControlPoints {
  // rad from site 2 along the path: slots 1..5 by computePathAndHops, the
  // absorption slots by computeAbsorptionGeometry (which on a path of one
  // absorption hop and one F hop are slots 2 and 3).
  double cpAngle[kMaxControlPoints + 1] = {};
  // Positions of slots 1..absCpLast (computeControlPoints).
  double cpLat[kMaxControlPoints + 1] = {};    // deg, north positive
  double cpLong[kMaxControlPoints + 1] = {};   // deg, east positive, -180..180
  std::int16_t absCpFirst = 0, absCpLast = 0;  // computeAbsorptionGeometry
  std::int16_t f2CpFirst = 0, f2CpLast = 0;    // computeControlPoints
  std::int16_t eCpFirst = 0, eCpLast = 0;      // computeControlPoints
};

}  // namespace ionhop
