#pragma once

#include <cstdint>

#include "state/Circuit.h"

namespace ionhop {

inline constexpr int kHours = 24;
inline constexpr int kMaxF2ControlPoints = 3;

// Per-hour results of the current pass; hour h = 1..24 stands for h:00 UTC
// (index 0 is never used). Each table is written by one step, named here.
struct HourTables {
  // [F2 control point 1..f2CpLast][hour], MHz: the values at each control
  // point (computeHourlyMuf; the upper limit computeUpperLimit).
  double cpMufMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpFotMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  double cpUpperLimitMhz[kMaxF2ControlPoints + 1][kHours + 1] = {};
  // [hour], MHz: the path values, combined from the control points and the
  // E-layer MUF (combinePath).
  double mufMhz[kHours + 1] = {};
  double fotMhz[kHours + 1] = {};
  double upperLimitMhz[kHours + 1] = {};
  double m3000F2[kHours + 1] = {};  // mean M(3000)F2 of the F2 control points (computeHourlyMuf)
  double meanGyroFreqMhz = 0.0;     // mean gyro term of the F2 control points, MHz (computeHourlyMuf)
  double eMufMhz[kHours + 1] = {};  // E-layer MUF of the path, MHz, 0 beyond 4000 km (computeEMuf)
  // Absorption-limited LUF, MHz, at or above the LUF floor (computeAbsorptionLuf).
  double absorptionLufMhz[kHours + 1] = {};
  // The LUF, MHz: the absorption LUF with its evening fall limited (applyLufDecay).
  double lufMhz[kHours + 1] = {};
  // [slot][hour], dB above 1 uV/m, rounded: slot 1 at the hour's MUF, slots
  // 2..freqCount at the user frequencies (computeFieldStrength).
  std::int16_t fieldStrengthDb[kMaxFreqSlots + 1][kHours + 1] = {};
};

}  // namespace ionhop
