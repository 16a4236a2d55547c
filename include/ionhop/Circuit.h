#pragma once

// A circuit: the two sites, the month, the solar activity, the transmitter and
// the frequencies of one prediction, as given and with what the model derives
// from them.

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

// One circuit, in two layers.
//
// CircuitInput is the circuit as its source gave it (a circuit file, keyword
// arguments, query parameters), before any value is derived. Every field
// keeps this meaning for its whole life.
//
// Circuit is that input (its base: c.lat1, c.month, c.powerW are the given
// values) plus only the values the model derives from it. completeCircuit is
// the one place that derives them; nothing copies a given field into another
// one. A Circuit is a CircuitInput, so whatever reads the input (the key
// table, the checks, the "as read" JSON) reads a Circuit's as well.
//
// The base is a base and not a member so that the model, which reads the
// given fields (c.lat1, c.month, c.minAngleDeg) in every step, reads them as
// it always has; the derived names differ from every given name, so neither
// can hide the other.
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
  double gainDbi = 0.0;               // transmitting antenna gain (an isotrope's), dBi
  std::int16_t percentOfTime = 0;     // 50 median, 10, anything else 90
  double minAngleDeg = 0.0;           // minimum elevation angle of a hop, degrees
  std::string signalUnits = "Y";      // first character 'N': dB, else S-units
  std::string outputMode = "Normal";  // "Map" exactly selects map mode
  std::int16_t gridLatCount = 1;      // map grid rows (map mode)
  std::int16_t gridLongCount = 1;     // map grid columns (map mode)
  // [Freq01]..[Freq11] in order, MHz; 0 = none. userFrequenciesMhz(c) gives
  // the list up to the last one that is not 0.
  std::array<double, kMaxUserFrequencies> givenFreqMhz{};
  // The antennas at site 1 (transmitter) and site 2 (receiver); isotropic
  // unless given. A typed transmitting antenna takes the place of gainDbi;
  // for an isotropic one the model takes gainDbi.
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

// The circuit as the model takes it: the input and the values derived from it
// by completeCircuit. The model never changes it. (A model step's own test
// may set a derived value directly to exercise that step alone.)
struct Circuit : CircuitInput {
  double sunspotNumber = 0.0;  // ssnOrMinusFlux, or the sunspot number of its flux
  double solarFlux = 0.0;      // sfu: minus ssnOrMinusFlux, or the flux of its sunspot number
  double powerKw = 0.0;        // powerW / 1000
  // The model's 1-based frequency slots: slot 1 is unused here (the report's
  // MUF column), slots 2..freqCount hold givenFreqMhz[0..freqCount-2]. freqCount
  // is the highest slot whose frequency is not 0 (1 when there is none); a 0
  // below it stays a slot. Only the model reads them; front ends and
  // documents take userFrequenciesMhz.
  double freqMhz[kMaxFreqSlots + 1] = {};
  std::int16_t freqCount = 1;
  // Noise, mode and requirements at the receiver (site 2): the mode preset's
  // figures with noise, requiredSnrDbHz, bandwidthHz, requiredReliabilityPct
  // and rxGainDbi over them.
  ReceptionSettings reception;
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

// The circuit of an input: the input with every derived value of Circuit
// computed from it (the sunspot number / solar flux pair, the power in kW, the
// frequency slots and their count, the reception settings).
IONHOP_API Circuit completeCircuit(const CircuitInput& input);

}  // namespace ionhop
