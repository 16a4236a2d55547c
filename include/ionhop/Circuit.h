#pragma once

// A circuit: the two sites, the month, the solar activity, the transmitter and
// the frequencies of one prediction, as read and as completed for the model.

#include <array>
#include <cstdint>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "ionhop/Antenna.h"
#include "ionhop/Export.h"
#include "ionhop/Reception.h"

namespace ionhop {

// Up to eleven user frequencies, [Freq01] to [Freq11].
inline constexpr int kMaxUserFrequencies = 11;

// Room for the text fields, without the terminator.
inline constexpr std::size_t kNameFieldChars = 24;
inline constexpr std::size_t kModeFieldChars = 19;

// Frequency slots of the completed circuit: slot 1 is the column of the
// hour's MUF, slots 2..12 the user frequencies.
inline constexpr int kMaxFreqSlots = 12;

// How a prediction finds the path's MUF.
// - kDefined: the model's own F2-layer tables and path rules (the default).
// - kCcir: the full CCIR maps of foF2 and M(3000)F2 and the path rules of
//   ITU-R P.533-14 up to 4000 km; beyond, the lower of the F2(4000) MUFs at
//   the points 2000 km from each end (CCIR Report 340). The FOT, the upper
//   limit and the field strengths follow from that MUF by the defined
//   formulas.
// - kCcirP533: as kCcir, with P.533-14's own rules beyond 4000 km as well
//   (its hop rule to 9000 km, its long-path rule beyond).
enum class PathMethod { kDefined, kCcir, kCcirP533 };

// The methods in order, and the name by which the circuit file ([Method]),
// the command line (--method), JSON, Python and the page write each one:
// "defined", "ccir", "ccir-p533".
inline constexpr PathMethod kPathMethods[] = {PathMethod::kDefined, PathMethod::kCcir,
                                              PathMethod::kCcirP533};
IONHOP_API const char* pathMethodName(PathMethod method);

// The method of a name (as above, in any case); false when the name is none of them.
IONHOP_API bool pathMethodOfName(const std::string& name, PathMethod& method);

// The accepted names for a message: "defined, ccir or ccir-p533".
IONHOP_API std::string acceptedPathMethodNames();

// The circuit as its source gave it (a circuit file, keyword arguments, query
// parameters), before any value is derived. Every field keeps this meaning
// for its whole life.
struct CircuitInput {
  std::int16_t day = 0;               // day of the month, read and not used
  std::int16_t month = 0;             // 1..12
  std::int16_t year = 0;              // shown in the report
  double ssnOrMinusFlux = 0.0;        // [SSN]: sunspot number, or minus the solar flux (sfu)
  std::string txName;                 // site 1, at most kNameFieldChars bytes
  std::string rxName;                 // site 2, at most kNameFieldChars bytes
  double lat1 = 0.0, long1 = 0.0;     // site 1 (transmitter), degrees north / east
  double lat2 = 0.0, long2 = 0.0;     // site 2 (receiver), degrees north / east
  double powerW = 0.0;                // transmitter power, watts
  double gainDbi = 0.0;               // transmitting antenna gain, dBi
  std::int16_t percentOfTime = 0;     // 50 median, 10, anything else 90
  double minAngleDeg = 0.0;           // minimum elevation angle of a hop, degrees
  std::string signalUnits = "Y";      // first character 'N': dB, else S-units
  std::string outputMode = "Normal";  // "Map" exactly selects map mode
  std::int16_t gridLatCount = 1;      // map grid rows (map mode)
  std::int16_t gridLongCount = 1;     // map grid columns (map mode)
  std::array<double, kMaxUserFrequencies> freqMhz{};  // [Freq01]..[Freq11], MHz; 0 = none
  // The antennas at site 1 (transmitter) and site 2 (receiver); isotropic
  // unless given. A typed transmitting antenna takes the place of gainDbi.
  Antenna txAntenna, rxAntenna;
  // Bearing of each antenna's main beam, degrees clockwise from north; none:
  // toward the other site along the short path.
  std::optional<double> txBeamDeg, rxBeamDeg;
  PathMethod method = PathMethod::kDefined;           // [Method]
  // The receiver's reception (ionhop/Reception.h); each "" or not given: the default.
  std::string noise;           // [Noise]: city, residential (default), rural, quiet-rural,
                               // remote, or a man-made level in dBW/Hz at 3 MHz ("-145")
  std::string receptionMode;   // [Mode]: a mode preset's name (default SSB)
  double requiredSnrDbHz = 0.0;  // [RequiredSNR], dB-Hz; 0: the mode's
  double bandwidthHz = 0.0;      // [Bandwidth], Hz; 0: the mode's
  double requiredReliabilityPct = 90.0;  // [RequiredReliability], percent
  double rxGainDbi = 0.0;      // [RXGain]: added to the receiving antenna's gain, dBi
};

// The circuit as the model takes it: the input with the values derived once
// from it. Produced by completeCircuit; the model never changes it.
struct Circuit {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  double sunspotNumber = 0.0;  // after the solar-flux conversion
  double solarFlux = 0.0;      // sfu, given or derived from the sunspot number
  std::string rxName;
  std::string txName;
  double lat1 = 0.0, long1 = 0.0;  // site 1, degrees north / east
  double lat2 = 0.0, long2 = 0.0;  // site 2, degrees north / east
  double powerKw = 0.0;            // transmitter power, kW
  double gainDbi = 0.0;
  std::int16_t percentOfTime = 0;
  double minAngleDeg = 0.0;
  std::string signalUnits = "Y";
  std::string outputMode = "Normal";
  std::int16_t gridLatCount = 1;
  std::int16_t gridLongCount = 1;
  // 1-based slots: slot 1 is unused here (the report's MUF column), slots
  // 2..freqCount the user frequencies in MHz. freqCount is the highest slot
  // whose frequency is not 0 (1 when there is none); a 0 below it stays a slot.
  double freqMhz[kMaxFreqSlots + 1] = {};
  std::int16_t freqCount = 1;
  // As in CircuitInput. An isotropic transmitting antenna has gainDbi as its gain.
  Antenna txAntenna, rxAntenna;
  std::optional<double> txBeamDeg, rxBeamDeg;
  PathMethod method = PathMethod::kDefined;
  ReceptionSettings reception;  // noise, mode and requirements at the receiver (site 2)
};

// Whether a site's antenna is one of the typed ones (not the isotrope).
inline bool hasTypedAntenna(const Antenna& a) { return a.type != AntennaType::kIsotropic; }

// Map mode is selected by the output mode "Map" exactly; anything else is Normal.
inline bool isMapMode(const Circuit& c) { return c.outputMode == "Map"; }

// Field strengths in dB when the signal units begin with 'N', else S-units.
inline bool reportsDecibels(const Circuit& c) {
  return !c.signalUnits.empty() && c.signalUnits[0] == 'N';
}

// Number of user frequencies: freqCount - 1.
inline int userFrequencyCount(const Circuit& c) { return c.freqCount - 1; }

// The user frequencies as a plain list, MHz: [Freq01] first, up to the last
// one that is not 0 (a 0 before it stays in the list); userFrequencyCount(c)
// items. What front ends and documents iterate, never the model's slots.
IONHOP_API std::vector<double> userFrequenciesMhz(const Circuit& c);

// Solar flux (sfu) of a sunspot number and the sunspot number of a flux.
IONHOP_API double sunspotToFlux(double sunspotNumber);
IONHOP_API double fluxToSunspot(double solarFlux);

// The values derived once from the input: the frequency count, the power in
// kW and the sunspot number / solar flux pair.
IONHOP_API Circuit completeCircuit(const CircuitInput& input);

}  // namespace ionhop
