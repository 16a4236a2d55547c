#pragma once

#include <string>
#include <vector>

#include "driver/CircuitReadings.h"
#include "ionhop/Circuit.h"
#include "ionhop/CircuitReader.h"
#include "state/SunspotBounds.h"

namespace ionhop {

// Accepted values of a circuit. The model is defined only inside them, and
// the report's fixed columns print every accepted value; a circuit with a
// value outside is refused before any output is written.

// Integer fields are 16-bit: a value outside is refused, not wrapped.
inline constexpr long long kMinInt16Value = -32768;
inline constexpr long long kMaxInt16Value = 32767;

// The monthly tables (declination, F2 seasons, winter anomaly) hold 1..12.
inline constexpr long long kMinMonth = 1;
inline constexpr long long kMaxMonth = 12;

// Sunspot number after the solar-flux conversion: state/SunspotBounds.h.

// Site coordinates in degrees: the control-point longitude wrap and the
// bearings assume them.
inline constexpr double kMaxAbsLatDeg = 90.0;
inline constexpr double kMaxAbsLongDeg = 180.0;

// Transmitter power in watts, printed "%6.0f": below this it prints in six
// digits (999999 W); the field strength takes the logarithm of the power, so
// it must be above 0.
inline constexpr double kPowerPrintLimitW = 999999.5;

// Antenna gain in dBi, printed "%5.1f": -99.9 to 100.0 fill the five columns.
inline constexpr double kMinGainDbi = -99.9;
inline constexpr double kMaxGainDbi = 100.0;

// Minimum elevation angle, printed "%4.1f": -9.9 is the lowest that fits
// (a negative angle adds no hop: the search starts with hops no longer than
// 2000 km (E) and 4000 km (F)). The hop search adds hops until a hop rises at
// least this steeply; on the longest path (the long path of two sites 10 m
// apart, 40031.4 km) the E search needs 990 hops at 79.4 degrees and 1000
// from 79.49986 on (the F search fewer), so up to 79.4 every hop count prints
// in the report's three digits.
inline constexpr double kMinMinAngleDeg = -9.9;
inline constexpr double kMaxMinAngleDeg = 79.4;
// Most hops of a mode the report's cell prints.
inline constexpr int kMaxReportHopCount = 999;

// User frequencies in MHz, printed "%5.1f": 0 marks an unused slot; an HF
// predictor has no use above 100 MHz, which still fits the column.
inline constexpr double kMaxFrequencyMhz = 100.0;

// The percentages of time the field strength tables hold; any other value
// is computed as kOtherPercent.
inline constexpr int kMedianPercent = 50;
inline constexpr int kUpperDecilePercent = 10;
inline constexpr int kOtherPercent = 90;

// Outcome of the check: when refused, the message (one line, no newline)
// naming the key as written, the value read and what is accepted, and those
// parts (the key empty for the check of the two sites).
struct CircuitCheck {
  bool ok = true;
  std::string problem;
  CircuitRefusal refusal;
};

// Checks the circuit as read (input), as completed, with the readings of its
// lines, against the rules in key order; the first rule broken is reported,
// the check of the two sites (Normal mode only) last.
CircuitCheck checkCircuit(const CircuitInput& input, const Circuit& completed,
                          const CircuitReadings& readings, bool mapMode);

// The warning lines of an accepted circuit in key order, each without the
// "FILE: warning: " prefix: ignored text after a value, a [Percent] other
// than 10, 50 or 90.
std::vector<std::string> circuitWarnings(const CircuitInput& input,
                                         const CircuitReadings& readings);

// The accepted range of a key as the rules hold it, for the documentation
// (the manual page is checked against these, so that it cannot drift): one
// entry per rule whose bounds are finite and narrower than the field's type.
struct CircuitKeyRange {
  CircuitKeyId key;
  bool mapModeOnly;  // the range holds in map mode only
  double low;
  double high;
};
std::vector<CircuitKeyRange> documentedKeyRanges();

}  // namespace ionhop
