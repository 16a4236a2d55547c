#pragma once

#include <cstdint>

#include "ionhop/Prediction.h"
#include "state/PathGeometry.h"

namespace ionhop {

// The figures of one hour that decide the mode of a frequency.
struct ModeHour {
  double mufMhz = 0.0;
  double fotMhz = 0.0;
  double eMufMhz = 0.0;  // E-layer MUF of the path, 0 beyond its range
  double m3000F2 = 0.0;  // mean M(3000)F2 of the F2 control points
};

// The mode that carries freqMhz with field strength fieldDb (dB above 1 uV/m)
// in that hour: none above MUF x MUF x 1.04 / FOT or when the field is below
// kNoSignalBelowDb; else an E mode up to the E-layer MUF and an F mode above
// it, with the path's hop count of that layer and the elevation angle of its
// hops (E reflected at 110 km, F at 1490 / M(3000)F2 - 176 km).
FrequencyResult frequencyResultAt(double freqMhz, std::int16_t fieldDb, const ModeHour& hour,
                                  const PathGeometry& path);

}  // namespace ionhop
