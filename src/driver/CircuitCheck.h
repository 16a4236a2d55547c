#pragma once

#include <string>

#include "driver/CircuitReadings.h"
#include "state/Circuit.h"

namespace ionhop {

// Accepted values of a circuit. The model is defined only inside them; a
// circuit file with a value outside is refused before any output is written.

// Integer fields are 16-bit: a value outside is refused, not wrapped.
inline constexpr long long kMinInt16Value = -32768;
inline constexpr long long kMaxInt16Value = 32767;

// The monthly tables (declination, F2 seasons, winter anomaly) hold 1..12.
inline constexpr long long kMinMonth = 1;
inline constexpr long long kMaxMonth = 12;

// Sunspot number after the solar-flux conversion. Below -1 / 0.009 (-111.1)
// the solar activity factor of the LUF has no square root, and below about
// -100 the foF2 of a realistic coefficient file (its value at sunspot number
// 100 up to twice that at 0) reaches zero; the lower bound keeps well clear
// of both and still admits the quietest sun observed (a flux of 58 sfu gives
// -10). The upper bound lies above every monthly sunspot number on record;
// up to it the F2 values extrapolated from the tables' levels 0 and 100
// stay positive (M(3000)F2 falls by some tenths per 100), so every
// control-point MUF stays positive and the upper-limit step defined.
inline constexpr double kMinSunspotNumber = -10.0;
inline constexpr double kMaxSunspotNumber = 400.0;
// The same bounds as solar flux in sfu (fluxToSunspot of these is -10 and 400).
inline constexpr double kMinSolarFluxApprox = 58.0;
inline constexpr double kMaxSolarFluxApprox = 427.7;

// Site coordinates in degrees: the control-point longitude wrap and the
// bearings assume them.
inline constexpr double kMaxAbsLatDeg = 90.0;
inline constexpr double kMaxAbsLongDeg = 180.0;

// Minimum elevation angle. The hop search adds hops until a hop rises at
// least this steeply; at 89 degrees the longest path (the long path of two
// sites a hair apart, 40031 km) needs about 10,400 E hops of 3.8 km, well
// inside the 16-bit hop count, which passes 32767 near 89.7 degrees.
inline constexpr double kMinMinAngleDeg = -90.0;
inline constexpr double kMaxMinAngleDeg = 89.0;

// Antenna gain in dBi. Any finite power and a gain inside this range keep the
// field strength in dB well inside its 16-bit field.
inline constexpr double kMaxAbsGainDbi = 100.0;

// Outcome of the check: empty problem when the circuit is accepted; else
// one line (no newline) naming the key as written, the value read and what
// is accepted.
struct CircuitCheck {
  bool ok = true;
  std::string problem;
};

// Checks a circuit that completeCircuit has completed, with the readings of
// its file. Map mode is the circuit's own outputMode "Map".
CircuitCheck checkCircuit(const Circuit& completed, const CircuitReadings& readings);

}  // namespace ionhop
