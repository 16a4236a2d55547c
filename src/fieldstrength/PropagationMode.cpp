#include "fieldstrength/PropagationMode.h"

#include "geometry/ElevationAngle.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// The F-layer reflection height from M(3000)F2: 1490 / M(3000)F2 - 176 km.
constexpr double kFHeightNumeratorKm = 1490.0;
constexpr double kFHeightOffsetKm = 176.0;

// A frequency above MUF^2 x 1.04 / FOT has no mode.
constexpr double kModeLimitFactor = 1.04;

}  // namespace

FrequencyResult frequencyResultAt(double freqMhz, std::int16_t fieldDb, const ModeHour& hour,
                                  const PathGeometry& path) {
  FrequencyResult r;
  r.freqMhz = freqMhz;
  r.fieldStrengthDb = fieldDb;
  const double limitMhz = hour.mufMhz * hour.mufMhz * kModeLimitFactor / hour.fotMhz;
  if (freqMhz > limitMhz || fieldDb < kNoSignalBelowDb) return r;

  const bool fMode = freqMhz > hour.eMufMhz;
  const double heightKm =
      fMode ? kFHeightNumeratorKm / hour.m3000F2 - kFHeightOffsetKm : kEReflectionHeightKm;
  r.layer = fMode ? Layer::kF : Layer::kE;
  r.hopCount = fMode ? path.fHopCount : path.eHopCount;
  r.elevationDeg = elevationAngle(heightKm, fMode ? path.fHopKm : path.eHopKm).elevationDeg;
  return r;
}

}  // namespace ionhop
