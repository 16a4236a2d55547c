#pragma once

#include <cstdint>

#include "state/Circuit.h"

namespace ionhop {

inline constexpr int kHours = 24;
inline constexpr int kMaxF2ControlPoints = 3;

// Per-hour results of the current pass; hour h = 1..24 stands for h:00 UTC.
struct HourTables {
  // [F2 control point 1..3][hour]: the values at each control point.
  double cpMufMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpFotMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpUpperLimitMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  // [hour]: the path values, combined from the control points and the E-layer MUF.
  double mufMhz[kHours + 1] = {};
  double fotMhz[kHours + 1] = {};
  double upperLimitMhz[kHours + 1] = {};
  double m3000F2[kHours + 1] = {};  // mean over the F2 control points
  double meanGyroFreqMhz = 0.0;     // mean gyro term of the F2 control points, MHz
  double eMufMhz[kHours + 1] = {};
  double absorptionLufMhz[kHours + 1] = {};  // held at or above the LUF floor
  double lufMhz[kHours + 1] = {};            // the absorption LUF with its evening fall limited
  // [slot][hour], dB above 1 uV/m: slot 1 at the hour's MUF, slots 2.. the user frequencies.
  std::int16_t fieldStrengthDb[kMaxFreqSlots + 1][kHours + 1] = {};
};

}  // namespace ionhop
