#pragma once

#include <cstdint>

namespace ionhop {

inline constexpr int kMaxControlPoints = 40;

// Control-point slots of the current pass, indexed 1..40.
struct ControlPoints {
  double cpAngle[kMaxControlPoints + 1] = {};  // rad, from site 2 along the path
  double cpLat[kMaxControlPoints + 1] = {};    // deg
  double cpLong[kMaxControlPoints + 1] = {};   // deg, -180..180
  std::int16_t absCpFirst = 0, absCpLast = 0;
  std::int16_t f2CpFirst = 0, f2CpLast = 0;
  std::int16_t eCpFirst = 0, eCpLast = 0;
};

}  // namespace ionhop
