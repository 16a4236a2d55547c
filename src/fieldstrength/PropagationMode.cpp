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

double eHopElevationDeg(const PathGeometry& path) {
  return elevationAngle(kEReflectionHeightKm, path.eHopKm).elevationDeg;
}

ModeHour modeHourOf(double mufMhz, double fotMhz, double eMufMhz, double m3000F2,
                    double eElevationDeg, const PathGeometry& path) {
  ModeHour m;
  m.mufMhz = mufMhz;
  m.fotMhz = fotMhz;
  m.eMufMhz = eMufMhz;
  m.eElevationDeg = eElevationDeg;
  const double fHeightKm = kFHeightNumeratorKm / m3000F2 - kFHeightOffsetKm;
  m.fElevationDeg = elevationAngle(fHeightKm, path.fHopKm).elevationDeg;
  return m;
}

namespace {

bool carriedByF(double freqMhz, const ModeHour& hour) { return freqMhz > hour.eMufMhz; }

}  // namespace

double modeElevationDeg(double freqMhz, const ModeHour& hour) {
  return carriedByF(freqMhz, hour) ? hour.fElevationDeg : hour.eElevationDeg;
}

bool modeCarries(double freqMhz, std::int16_t fieldDb, const ModeHour& hour) {
  const double limitMhz = hour.mufMhz * hour.mufMhz * kModeLimitFactor / hour.fotMhz;
  return !(freqMhz > limitMhz || fieldDb < kNoSignalBelowDb);
}

FrequencyResult frequencyResultAt(double freqMhz, std::int16_t fieldDb, const ModeHour& hour,
                                  const PathGeometry& path) {
  FrequencyResult r;
  r.freqMhz = freqMhz;
  r.fieldStrengthDb = fieldDb;
  if (!modeCarries(freqMhz, fieldDb, hour)) return r;

  const bool fMode = carriedByF(freqMhz, hour);
  r.layer = fMode ? Layer::kF : Layer::kE;
  r.hopCount = fMode ? path.fHopCount : path.eHopCount;
  r.elevationDeg = modeElevationDeg(freqMhz, hour);
  return r;
}

}  // namespace ionhop
