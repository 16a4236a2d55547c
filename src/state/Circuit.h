#pragma once

#include <cstdint>
#include <string>

namespace ionhop {

// Room for the text fields, without the terminator.
inline constexpr std::size_t kNameFieldChars = 24;
inline constexpr std::size_t kModeFieldChars = 19;

// Highest frequency slot: slot 1 is the hour's MUF, slots 2..12 the user frequencies.
inline constexpr int kMaxFreqSlots = 12;

// The circuit description: read from the circuit file, completed by the run
// driver (frequency count, power in kW, sunspot number / solar flux pair).
struct Circuit {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  double sunspotNumber = 0.0;  // a negative value in the file is minus a solar flux
  double solarFlux = 0.0;
  std::string rxName;          // at most kNameFieldChars
  std::string txName;          // at most kNameFieldChars
  double lat1 = 0.0, long1 = 0.0;  // site 1, degrees north / east
  double lat2 = 0.0, long2 = 0.0;  // site 2, degrees north / east
  double powerKw = 0.0;        // watts as read, kW after the driver converts it
  double gainDbi = 0.0;
  std::int16_t percentOfTime = 0;
  double minAngleDeg = 0.0;
  std::string signalUnits = "Y";     // first character 'N': dB, else S-units
  std::string outputMode = "Normal"; // "Map" selects map mode
  std::int16_t gridLatCount = 1;
  std::int16_t gridLongCount = 1;
  double freqMhz[kMaxFreqSlots + 1] = {};  // 1-based; slot 1 = MUF of the hour
  std::int16_t freqCount = 1;
};

// Map mode is selected by the output mode "Map" exactly; anything else is Normal.
inline bool isMapMode(const Circuit& c) { return c.outputMode == "Map"; }

}  // namespace ionhop
