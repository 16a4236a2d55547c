#include "driver/CircuitCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/Prediction.h"
#include "geometry/PathAndHops.h"

namespace ionhop {
namespace {

// "[Key] value" as the file gave it, or how the default came about.
std::string shownReading(const CircuitReadings& readings, CircuitKeyId id,
                         const char* defaultText) {
  const KeyReading& r = readings[id];
  const std::string key = circuitKeyText(id);
  if (!r.given) return "no " + key + " line (default " + defaultText + ")";
  if (!r.numberText.empty()) return key + " " + r.numberText;
  if (r.lineText.empty()) return key + " with no value (read as 0)";
  return key + " \"" + r.lineText + "\" (no number, read as 0)";
}

CircuitCheck refused(std::string problem) {
  CircuitCheck c;
  c.ok = false;
  c.problem = std::move(problem);
  return c;
}

std::string wholeNumberRange(long long low, long long high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// An integer key: the value before narrowing, or the field's default.
bool integerInRange(const CircuitReadings& readings, CircuitKeyId id, long long defaultValue,
                    long long low, long long high) {
  const KeyReading& r = readings[id];
  const long long value = r.given ? r.wideValue : defaultValue;
  return value >= low && value <= high;
}

// Inside [low, high]; not a number is outside.
bool realInRange(double x, double low, double high) { return x >= low && x <= high; }

struct IntegerRule {
  CircuitKeyId id;
  const char* defaultText;
  long long defaultValue;
  const char* what;
};

}  // namespace

CircuitCheck checkCircuit(const Circuit& c, const CircuitReadings& readings) {
  const bool mapMode = c.outputMode == "Map";
  const auto range16 = wholeNumberRange(kMinInt16Value, kMaxInt16Value);

  const IntegerRule plainIntegers[] = {
      {CircuitKeyId::Day, "0", 0, "the day"},
      {CircuitKeyId::Year, "0", 0, "the year"},
      {CircuitKeyId::Percent, "0", 0, "the percentage of time"},
  };
  const auto integerRefusal = [&](const IntegerRule& rule, long long low, long long high) {
    return refused(shownReading(readings, rule.id, rule.defaultText) + ": " + rule.what +
                   " must be " + wholeNumberRange(low, high));
  };

  // Keys in the order of the key table, so that the first problem of a file
  // is the one reported.
  if (!integerInRange(readings, CircuitKeyId::Day, 0, kMinInt16Value, kMaxInt16Value))
    return integerRefusal(plainIntegers[0], kMinInt16Value, kMaxInt16Value);

  const IntegerRule month = {CircuitKeyId::Month, "0", 0, "the month"};
  if (!integerInRange(readings, CircuitKeyId::Month, 0, kMinMonth, kMaxMonth))
    return integerRefusal(month, kMinMonth, kMaxMonth);

  if (!integerInRange(readings, CircuitKeyId::Year, 0, kMinInt16Value, kMaxInt16Value))
    return integerRefusal(plainIntegers[1], kMinInt16Value, kMaxInt16Value);

  // The sunspot number after the flux conversion; the reading as given.
  if (!realInRange(c.sunspotNumber, kMinSunspotNumber, kMaxSunspotNumber)) {
    std::string shown = shownReading(readings, CircuitKeyId::Ssn, "0");
    const KeyReading& r = readings[CircuitKeyId::Ssn];
    const bool fluxGiven = r.given && std::strtod(r.numberText.c_str(), nullptr) < 0.0;
    if (fluxGiven && std::isfinite(c.solarFlux) && std::isfinite(c.sunspotNumber)) {
      char converted[96];
      std::snprintf(converted, sizeof converted, " (solar flux %g, sunspot number %.1f)",
                    c.solarFlux, c.sunspotNumber);
      shown += converted;
    }
    char accepted[160];
    std::snprintf(accepted, sizeof accepted,
                  ": the sunspot number must be from %g to %g (a solar flux, given as "
                  "minus its value, from about %.1f to %.1f)",
                  kMinSunspotNumber, kMaxSunspotNumber, kMinSolarFluxApprox,
                  kMaxSolarFluxApprox);
    return refused(shown + accepted);
  }

  struct RealRule {
    CircuitKeyId id;
    double value;
    bool ok;
    std::string accepted;
  };
  const std::string latRange = "a latitude must be from -90 to 90 degrees";
  const std::string longRange = "a longitude must be from -180 to 180 degrees";
  const RealRule sites[] = {
      {CircuitKeyId::Lat1, c.lat1, realInRange(c.lat1, -kMaxAbsLatDeg, kMaxAbsLatDeg), latRange},
      {CircuitKeyId::Long1, c.long1, realInRange(c.long1, -kMaxAbsLongDeg, kMaxAbsLongDeg),
       longRange},
      {CircuitKeyId::Lat2, c.lat2, realInRange(c.lat2, -kMaxAbsLatDeg, kMaxAbsLatDeg), latRange},
      {CircuitKeyId::Long2, c.long2, realInRange(c.long2, -kMaxAbsLongDeg, kMaxAbsLongDeg),
       longRange},
  };
  for (const RealRule& rule : sites) {
    if (!rule.ok) return refused(shownReading(readings, rule.id, "0") + ": " + rule.accepted);
  }

  // The field strength takes the logarithm of the power in kW.
  if (!(std::isfinite(c.powerKw) && c.powerKw > 0.0))
    return refused(shownReading(readings, CircuitKeyId::Power, "0") +
                   ": the transmitter power must be a finite number of watts above 0");

  if (!realInRange(c.gainDbi, -kMaxAbsGainDbi, kMaxAbsGainDbi))
    return refused(shownReading(readings, CircuitKeyId::Gain, "0") +
                   ": the antenna gain must be from -100 to 100 dBi");

  if (!integerInRange(readings, CircuitKeyId::Percent, 0, kMinInt16Value, kMaxInt16Value))
    return integerRefusal(plainIntegers[2], kMinInt16Value, kMaxInt16Value);

  if (!realInRange(c.minAngleDeg, kMinMinAngleDeg, kMaxMinAngleDeg))
    return refused(shownReading(readings, CircuitKeyId::MinAngle, "0") +
                   ": the minimum elevation angle must be from -90 to 89 degrees");

  // Grid counts: 16-bit in both modes; in map mode at least one row and column.
  const IntegerRule grid[] = {
      {CircuitKeyId::NbLat, "1", 1, mapMode ? "in map mode the number of grid rows"
                                            : "the number of grid rows"},
      {CircuitKeyId::NbLong, "1", 1, mapMode ? "in map mode the number of grid columns"
                                             : "the number of grid columns"},
  };
  for (const IntegerRule& rule : grid) {
    const long long low = mapMode ? 1 : kMinInt16Value;
    if (!integerInRange(readings, rule.id, rule.defaultValue, low, kMaxInt16Value))
      return integerRefusal(rule, low, kMaxInt16Value);
  }

  for (int slot = 2; slot <= kMaxFreqSlots; ++slot) {
    const double f = c.freqMhz[slot];
    if (!(std::isfinite(f) && f >= 0.0)) {
      const auto id = static_cast<CircuitKeyId>(static_cast<int>(CircuitKeyId::Freq01) + slot - 2);
      return refused(shownReading(readings, id, "0") +
                     ": a frequency must be a finite number of MHz, 0 or above");
    }
  }

  // A single prediction needs a great-circle path between the sites as the
  // prediction places them (site 2 off the poles); a map moves its points.
  if (!mapMode) {
    Circuit placed = c;
    correctPole(placed);
    if (!sitesDefinePath(placed)) {
      const auto shown = [&](CircuitKeyId id) {
        const KeyReading& r = readings[id];
        return std::string(circuitKeyText(id)) + " " +
               (r.given && !r.numberText.empty() ? r.numberText : std::string("0"));
      };
      const std::string pole =
          placed.lat2 != c.lat2 ? " (site 2 at a pole is taken 0.01 degree from it)" : "";
      return refused(shown(CircuitKeyId::Lat1) + " " + shown(CircuitKeyId::Long1) + " and " +
                     shown(CircuitKeyId::Lat2) + " " + shown(CircuitKeyId::Long2) + pole +
                     ": the two sites must be at least 10 m apart and at least 10 m from "
                     "each other's antipode");
    }
  }
  return {};
}

}  // namespace ionhop
