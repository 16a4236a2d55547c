#include "driver/CircuitCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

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

// An integer key and its accepted range; a key without a line reads defaultValue.
struct IntegerRule {
  CircuitKeyId id;
  long long defaultValue;
  long long low;
  long long high;
  const char* what;
};

// The refusal of an integer key outside its range, judged on the value
// before narrowing to 16 bits; nothing when it is inside.
std::optional<CircuitCheck> integerRefusal(const CircuitReadings& readings,
                                           const IntegerRule& rule) {
  const KeyReading& r = readings[rule.id];
  const long long value = r.given ? r.wideValue : rule.defaultValue;
  if (value >= rule.low && value <= rule.high) return std::nullopt;
  return refused(shownReading(readings, rule.id, std::to_string(rule.defaultValue).c_str()) +
                 ": " + rule.what + " must be " + wholeNumberRange(rule.low, rule.high));
}

// A real key and its accepted closed range; not a number is outside.
struct RealRule {
  CircuitKeyId id;
  double value;
  double low;
  double high;
  const char* accepted;
};

std::optional<CircuitCheck> realRefusal(const CircuitReadings& readings, const RealRule& rule) {
  if (rule.value >= rule.low && rule.value <= rule.high) return std::nullopt;
  return refused(shownReading(readings, rule.id, "0") + ": " + rule.accepted);
}

// The sunspot number after the flux conversion, shown with the reading as given.
std::optional<CircuitCheck> sunspotRefusal(const Circuit& c, const CircuitReadings& readings) {
  if (c.sunspotNumber >= kMinSunspotNumber && c.sunspotNumber <= kMaxSunspotNumber)
    return std::nullopt;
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
                kMinSunspotNumber, kMaxSunspotNumber, kMinSolarFluxApprox, kMaxSolarFluxApprox);
  return refused(shown + accepted);
}

// A single prediction needs a great-circle path between the sites as the
// prediction places them (site 2 off the poles); a map moves its points.
std::optional<CircuitCheck> sitesRefusal(const Circuit& c, const CircuitReadings& readings) {
  Circuit placed = c;
  correctPole(placed);
  if (sitesDefinePath(placed)) return std::nullopt;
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

}  // namespace

CircuitCheck checkCircuit(const Circuit& c, const CircuitReadings& readings) {
  const bool mapMode = isMapMode(c);
  const char* const latRange = "a latitude must be from -90 to 90 degrees";
  const char* const longRange = "a longitude must be from -180 to 180 degrees";
  const long long lowestGridCount = mapMode ? 1 : kMinInt16Value;

  // Keys in the order of the key table, so that the first problem of a file
  // is the one reported.
  if (auto p = integerRefusal(readings, {CircuitKeyId::Day, 0, kMinInt16Value, kMaxInt16Value,
                                          "the day"}))
    return *p;
  if (auto p = integerRefusal(readings,
                              {CircuitKeyId::Month, 0, kMinMonth, kMaxMonth, "the month"}))
    return *p;
  if (auto p = integerRefusal(readings, {CircuitKeyId::Year, 0, kMinInt16Value, kMaxInt16Value,
                                          "the year"}))
    return *p;
  if (auto p = sunspotRefusal(c, readings)) return *p;
  if (auto p = realRefusal(readings, {CircuitKeyId::Lat1, c.lat1, -kMaxAbsLatDeg, kMaxAbsLatDeg,
                                      latRange}))
    return *p;
  if (auto p = realRefusal(readings, {CircuitKeyId::Long1, c.long1, -kMaxAbsLongDeg,
                                      kMaxAbsLongDeg, longRange}))
    return *p;
  if (auto p = realRefusal(readings, {CircuitKeyId::Lat2, c.lat2, -kMaxAbsLatDeg, kMaxAbsLatDeg,
                                      latRange}))
    return *p;
  if (auto p = realRefusal(readings, {CircuitKeyId::Long2, c.long2, -kMaxAbsLongDeg,
                                      kMaxAbsLongDeg, longRange}))
    return *p;
  // The field strength takes the logarithm of the power in kW: above 0, however little.
  if (!(std::isfinite(c.powerKw) && c.powerKw > 0.0))
    return refused(shownReading(readings, CircuitKeyId::Power, "0") +
                   ": the transmitter power must be a finite number of watts above 0");
  if (auto p = realRefusal(readings, {CircuitKeyId::Gain, c.gainDbi, -kMaxAbsGainDbi,
                                      kMaxAbsGainDbi,
                                      "the antenna gain must be from -100 to 100 dBi"}))
    return *p;
  if (auto p = integerRefusal(readings, {CircuitKeyId::Percent, 0, kMinInt16Value,
                                          kMaxInt16Value, "the percentage of time"}))
    return *p;
  if (auto p = realRefusal(readings,
                           {CircuitKeyId::MinAngle, c.minAngleDeg, kMinMinAngleDeg,
                            kMaxMinAngleDeg,
                            "the minimum elevation angle must be from -90 to 89 degrees"}))
    return *p;
  // 16-bit in both modes; in map mode at least one row and column.
  if (auto p = integerRefusal(readings, {CircuitKeyId::NbLat, 1, lowestGridCount, kMaxInt16Value,
                                          mapMode ? "in map mode the number of grid rows"
                                                  : "the number of grid rows"}))
    return *p;
  if (auto p = integerRefusal(readings, {CircuitKeyId::NbLong, 1, lowestGridCount,
                                          kMaxInt16Value,
                                          mapMode ? "in map mode the number of grid columns"
                                                  : "the number of grid columns"}))
    return *p;

  for (int slot = 2; slot <= kMaxFreqSlots; ++slot) {
    const auto id = static_cast<CircuitKeyId>(static_cast<int>(CircuitKeyId::Freq01) + slot - 2);
    if (auto p = realRefusal(readings, {id, c.freqMhz[slot], 0.0,
                                        std::numeric_limits<double>::max(),
                                        "a frequency must be a finite number of MHz, 0 or above"}))
      return *p;
  }

  if (!mapMode) {
    if (auto p = sitesRefusal(c, readings)) return *p;
  }
  return {};
}

}  // namespace ionhop
