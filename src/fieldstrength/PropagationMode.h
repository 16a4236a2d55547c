#pragma once

#include <cstdint>

#include "ionhop/Prediction.h"
#include "state/PathGeometry.h"

namespace ionhop {

// The figures of one hour that decide the mode of a frequency, and the
// elevation angles of the path's E and F hops in that hour (E reflected at
// 110 km, F at 1490 / M(3000)F2 - 176 km: the mirror-reflection height of
// the F2 modes of ITU-R P.533-12, Annex 1, Section 5.2, without its 500 km
// cap). Read after the
// pass from hours.mufMhz, fotMhz, eMufMhz, m3000F2 and the path's hops.
struct ModeHour {
  double mufMhz = 0.0;
  double fotMhz = 0.0;
  double eMufMhz = 0.0;  // E-layer MUF of the path, 0 beyond its range
  double eElevationDeg = 0.0;
  double fElevationDeg = 0.0;
};

// Elevation angle of the path's E hops (the same in every hour).
double eHopElevationDeg(const PathGeometry& path);

// The hour's figures; m3000F2 is the mean M(3000)F2 of the F2 control points,
// eElevationDeg that of eHopElevationDeg(path).
ModeHour modeHourOf(double mufMhz, double fotMhz, double eMufMhz, double m3000F2,
                    double eElevationDeg, const PathGeometry& path);

// Elevation (degrees) of the mode that would carry freqMhz in the hour: the
// F hops' above the E-layer MUF, the E hops' up to it.
double modeElevationDeg(double freqMhz, const ModeHour& hour);

// Whether some mode carries freqMhz with field strength fieldDb in that hour
// (frequencyResultAt's layer is not Layer::kNone).
bool modeCarries(double freqMhz, std::int16_t fieldDb, const ModeHour& hour);

// The mode that carries freqMhz with field strength fieldDb (dB above 1 uV/m)
// in that hour: none above MUF x MUF x 1.04 / FOT or when the field is below
// kNoSignalBelowDb; else an E mode up to the E-layer MUF and an F mode above
// it, with the path's hop count of that layer and the elevation of its hops.
FrequencyResult frequencyResultAt(double freqMhz, std::int16_t fieldDb, const ModeHour& hour,
                                  const PathGeometry& path);

}  // namespace ionhop
