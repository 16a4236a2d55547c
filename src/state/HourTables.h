#pragma once

#include <cstdint>

#include "state/Circuit.h"

namespace ionhop {

inline constexpr int kHours = 24;
inline constexpr int kMaxF2ControlPoints = 3;

// Per-hour results of the current pass; hour h = 1..24 stands for h:00 UTC.
// Row 1 of the three control-point tables holds control point 1's values until
// the path combination, and the path values after it.
struct HourTables {
  double cpMufMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpFotMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpUpperLimitMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double m3000F2[kHours + 1] = {};
  double meanGyroFreqMhz = 0.0;
  double eMufMhz[kHours + 1] = {};
  double lufMhz[kHours + 1] = {};
  std::int16_t fieldStrengthDb[kMaxFreqSlots + 1][kHours + 1] = {};

  double& mufMhz(int h) { return cpMufMhz[1][h]; }
  double& fotMhz(int h) { return cpFotMhz[1][h]; }
  double& upperLimitMhz(int h) { return cpUpperLimitMhz[1][h]; }
  double mufMhz(int h) const { return cpMufMhz[1][h]; }
  double fotMhz(int h) const { return cpFotMhz[1][h]; }
  double upperLimitMhz(int h) const { return cpUpperLimitMhz[1][h]; }
};

}  // namespace ionhop
