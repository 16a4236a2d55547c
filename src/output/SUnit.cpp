#include "output/SUnit.h"

#include <string>

#include "ionhop/SUnitScale.h"

namespace ionhop {

namespace {

// Lower edge in dB above 1 uV/m of S-units 1 to 9 and of "+": one S-unit per
// 6 dB.
constexpr std::int16_t kSUnitLowerEdgeDb[] = {-16, -10, -4, 2, 8, 14, 20, 26, 32, kSUnitTopClassFromDb};
constexpr char kSUnitChars[] = "0123456789+";

}  // namespace

char sUnitChar(std::int16_t fieldDb) {
  if (fieldDb < kNoSignalBelowDb) return ' ';
  int unit = 0;
  for (const std::int16_t edgeDb : kSUnitLowerEdgeDb) {
    if (fieldDb < edgeDb) break;
    ++unit;
  }
  return kSUnitChars[unit];
}

std::string sUnitScaleJson() {
  std::string json = "{\"noSignalBelowDb\":" + std::to_string(kNoSignalBelowDb) + ",\"sUnits\":[";
  // S0 from the no-signal threshold, then each edge of the table; the last
  // class is S9+.
  int fromDb = kNoSignalBelowDb;
  for (std::size_t unit = 0; unit + 1 < sizeof kSUnitChars; ++unit) {
    const bool top = kSUnitChars[unit] == '+';
    json += unit == 0 ? "{" : ",{";
    json += std::string("\"label\":\"S") + (top ? "9+" : std::string(1, kSUnitChars[unit])) + "\",";
    json += "\"fromDb\":" + std::to_string(fromDb) + "}";
    if (!top) fromDb = kSUnitLowerEdgeDb[unit];
  }
  return json + "]}";
}

}  // namespace ionhop
