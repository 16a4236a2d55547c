#include "driver/CircuitCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "driver/CircuitFile.h"
#include "driver/Prediction.h"
#include "geometry/PathAndHops.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

constexpr double kMaxAntennaHeightM = 300.0;
constexpr double kFullCircleDeg = 360.0;

// What a rule looks at.
struct RuleInputs {
  const CircuitInput& input;
  const Circuit& circuit;
  const CircuitReadings& readings;
};

// When a rule applies.
enum class RuleMode { kAlways, kMapOnly, kNormalOnly };

// One rule of the table: a key, the value it checks, the accepted range and
// the words that say what is accepted. A whole-number rule checks the value
// as read before it is narrowed to 16 bits (the default when no line gives
// the key), and that it was written as a whole number; a real rule checks
// the value its function gives, so that a value that is not a number (nan)
// lies outside every range.
struct CircuitRule {
  CircuitKeyId key;
  RuleMode mode;
  bool wholeNumber;
  long long defaultValue;                         // whole-number rules
  std::function<double(const RuleInputs&)> value;  // real rules
  double low;
  double high;
  bool highOpen;  // the value must lie below high, not at it
  std::string accepted;
};

std::string wholeNumberRange(long long low, long long high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

CircuitRule wholeRule(CircuitKeyId key, RuleMode mode, long long defaultValue, long long low,
                      long long high, const std::string& what) {
  return {key,
          mode,
          true,
          defaultValue,
          nullptr,
          static_cast<double>(low),
          static_cast<double>(high),
          false,
          what + " must be " + wholeNumberRange(low, high)};
}

CircuitRule realRule(CircuitKeyId key, std::function<double(const RuleInputs&)> value,
                     double low, double high, bool highOpen, std::string accepted) {
  return {key, RuleMode::kAlways, false, 0, std::move(value), low, high, highOpen,
          std::move(accepted)};
}

CircuitKeyId freqKeyId(int index) {
  return static_cast<CircuitKeyId>(static_cast<int>(CircuitKeyId::Freq01) + index);
}

// The rules in the order they are checked: the order of the keys in the
// documentation, so that the first problem of a file is the one reported.
const std::vector<CircuitRule>& circuitRules() {
  static const std::vector<CircuitRule> rules = [] {
    using K = CircuitKeyId;
    const char* const latRange = "a latitude must be from -90 to 90 degrees";
    const char* const longRange = "a longitude must be from -180 to 180 degrees";
    std::vector<CircuitRule> r = {
        wholeRule(K::Day, RuleMode::kAlways, 0, kMinInt16Value, kMaxInt16Value, "the day"),
        wholeRule(K::Month, RuleMode::kAlways, 0, kMinMonth, kMaxMonth, "the month"),
        wholeRule(K::Year, RuleMode::kAlways, 0, kMinInt16Value, kMaxInt16Value, "the year"),
        // The sunspot number after the flux conversion; the message is made apart.
        realRule(K::Ssn, [](const RuleInputs& in) { return in.circuit.sunspotNumber; },
                 kMinSunspotNumber, kMaxSunspotNumber, false, ""),
        realRule(K::Lat1, [](const RuleInputs& in) { return in.input.lat1; }, -kMaxAbsLatDeg,
                 kMaxAbsLatDeg, false, latRange),
        realRule(K::Long1, [](const RuleInputs& in) { return in.input.long1; }, -kMaxAbsLongDeg,
                 kMaxAbsLongDeg, false, longRange),
        realRule(K::Lat2, [](const RuleInputs& in) { return in.input.lat2; }, -kMaxAbsLatDeg,
                 kMaxAbsLatDeg, false, latRange),
        realRule(K::Long2, [](const RuleInputs& in) { return in.input.long2; }, -kMaxAbsLongDeg,
                 kMaxAbsLongDeg, false, longRange),
        // The field strength takes the logarithm of the power in kW: above 0, however little.
        realRule(K::Power, [](const RuleInputs& in) { return in.circuit.powerKw; },
                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                 false, "the transmitter power must be a finite number of watts above 0"),
        // The power as the report prints it.
        realRule(K::Power,
                 [](const RuleInputs& in) { return in.circuit.powerKw * kWattsPerKw; },
                 -std::numeric_limits<double>::infinity(), kPowerPrintLimitW, true,
                 "the transmitter power must be below 999999.5 watts (the report prints at "
                 "most 999999 W)"),
        realRule(K::Gain, [](const RuleInputs& in) { return in.input.gainDbi; }, kMinGainDbi,
                 kMaxGainDbi, false, "the antenna gain must be from -99.9 to 100 dBi"),
        wholeRule(K::Percent, RuleMode::kAlways, 0, kMinInt16Value, kMaxInt16Value,
                  "the percentage of time"),
        realRule(K::MinAngle, [](const RuleInputs& in) { return in.input.minAngleDeg; },
                 kMinMinAngleDeg, kMaxMinAngleDeg, false,
                 "the minimum elevation angle must be from -9.9 to 79.4 degrees"),
        // 16-bit in both modes; in map mode at least one row and column.
        wholeRule(K::NbLat, RuleMode::kNormalOnly, 1, kMinInt16Value, kMaxInt16Value,
                  "the number of grid rows"),
        wholeRule(K::NbLat, RuleMode::kMapOnly, 1, 1, kMaxInt16Value,
                  "in map mode the number of grid rows"),
        wholeRule(K::NbLong, RuleMode::kNormalOnly, 1, kMinInt16Value, kMaxInt16Value,
                  "the number of grid columns"),
        wholeRule(K::NbLong, RuleMode::kMapOnly, 1, 1, kMaxInt16Value,
                  "in map mode the number of grid columns"),
    };
    // The antennas: a name's problem is its reading's; heights and beams by range.
    const auto choice = [](CircuitKeyId key) {
      return realRule(key, [](const RuleInputs&) { return 0.0; }, 0.0, 0.0, false, "");
    };
    const char* const heightRange = "an antenna height must be above 0 and at most 300 m";
    const char* const beamRange =
        "a beam bearing must be from 0 to 360 degrees clockwise from north";
    const std::vector<CircuitRule> antennaRules = {
        choice(K::TxAntenna),
        realRule(K::TxHeight, [](const RuleInputs& in) { return in.input.txAntenna.heightM; },
                 std::numeric_limits<double>::denorm_min(), kMaxAntennaHeightM, false, heightRange),
        realRule(K::TxBeam, [](const RuleInputs& in) { return in.input.txBeamDeg.value_or(0.0); },
                 0.0, kFullCircleDeg, false, beamRange),
        choice(K::RxAntenna),
        realRule(K::RxHeight, [](const RuleInputs& in) { return in.input.rxAntenna.heightM; },
                 std::numeric_limits<double>::denorm_min(), kMaxAntennaHeightM, false, heightRange),
        realRule(K::RxBeam, [](const RuleInputs& in) { return in.input.rxBeamDeg.value_or(0.0); },
                 0.0, kFullCircleDeg, false, beamRange),
        choice(K::Ground),
        // The path-MUF method: a name's problem is its reading's, as for the antennas.
        choice(K::Method),
    };
    // The reception keys, each only when given: 0 when the text is accepted.
    const auto textAccepted = [](CircuitKeyId key, bool (*apply)(std::string_view, ReceptionSettings&)) {
      return [key, apply](const RuleInputs& in) {
        ReceptionSettings scratch;
        const std::string& text =
            key == CircuitKeyId::Noise ? in.input.noise : in.input.receptionMode;
        const bool empty = text.find_first_not_of(" \t\r") == std::string::npos;
        return !in.readings[key].given || empty || apply(text, scratch) ? 0.0
                                                               : std::numeric_limits<double>::quiet_NaN();
      };
    };
    const auto givenOr = [](CircuitKeyId key, double CircuitInput::*field, double fallback) {
      return [key, field, fallback](const RuleInputs& in) {
        // Not given, or 0: the mode's.
        const double v = in.input.*field;
        return in.readings[key].given && v != 0.0 ? v : fallback;
      };
    };
    for (int i = 0; i < kMaxUserFrequencies; ++i) {
      const auto index = static_cast<std::size_t>(i);
      const auto freq = [index](const RuleInputs& in) { return in.input.givenFreqMhz[index]; };
      r.push_back(realRule(freqKeyId(i), freq, 0.0, std::numeric_limits<double>::max(), false,
                           "a frequency must be a finite number of MHz, 0 or above"));
      r.push_back(realRule(freqKeyId(i), freq, 0.0, kMaxFrequencyMhz, false,
                           "a frequency must be at most 100 MHz"));
    }
    r.insert(r.end(), antennaRules.begin(), antennaRules.end());
    r.push_back(realRule(K::Noise, textAccepted(K::Noise, applyNoiseSetting), 0.0, 0.0, false,
                         acceptedNoiseSettings()));
    r.push_back(realRule(K::Mode, textAccepted(K::Mode, applyModeSetting), 0.0, 0.0, false,
                         acceptedModeSettings()));
    r.push_back(realRule(K::RequiredSnr, givenOr(K::RequiredSnr, &CircuitInput::requiredSnrDbHz, 0.0),
                         kMinRequiredSnrDbHz, kMaxRequiredSnrDbHz, false,
                         "the required SNR must be from -50 to 150 dB-Hz (0: the mode's)"));
    r.push_back(realRule(K::Bandwidth, givenOr(K::Bandwidth, &CircuitInput::bandwidthHz, 1.0),
                         kMinBandwidthHz, kMaxBandwidthHz, false,
                         "the bandwidth must be from 1 to 100000 Hz (0: the mode's)"));
    // No 0 for a default here: the value, given or not, is the one the prediction takes.
    r.push_back(realRule(K::RequiredReliability,
                         [](const RuleInputs& in) { return in.input.requiredReliabilityPct; },
                         kMinRequiredReliabilityPct, kMaxRequiredReliabilityPct, false,
                         "the required reliability must be from 1 to 99 %"));
    r.push_back(realRule(K::RxGain, [](const RuleInputs& in) { return in.input.rxGainDbi; },
                         kMinGainDbi, kMaxGainDbi, false,
                         "the receiving antenna gain must be from -99.9 to 100 dBi"));
    return r;
  }();
  return rules;
}

// "[Key] value" as the file gave it, or how the default came about.
std::string shownReading(const CircuitReadings& readings, CircuitKeyId id,
                         const std::string& defaultText) {
  const KeyReading& r = readings[id];
  const std::string key = circuitKeyText(id);
  if (!r.given) return "no " + key + " line (default " + defaultText + ")";
  if (!r.numberText.empty()) return key + " " + r.numberText;
  // A name, as given.
  if (id == CircuitKeyId::Noise || id == CircuitKeyId::Mode) return key + " " + r.lineText;
  const bool locator = id == CircuitKeyId::Locator1 || id == CircuitKeyId::Locator2;
  if (r.lineText.empty()) return key + " with no value" + (locator ? "" : " (read as 0)");
  return key + " \"" + r.lineText + "\" (no number, read as 0)";
}

// The refusal of a key: shown is the key and its value as the message shows
// them ("[Month] 13", "no [Power] line (default 0)"), accepted what is accepted.
CircuitCheck refused(CircuitKeyId id, const std::string& shown, const std::string& accepted) {
  CircuitCheck c;
  c.ok = false;
  c.problem = shown + ": " + accepted;
  c.refusal.key = circuitKeyText(id);
  c.refusal.name = circuitKeyName(id);
  const std::string lead = c.refusal.key + " ";
  c.refusal.value = shown.rfind(lead, 0) == 0 ? shown.substr(lead.size()) : shown;
  c.refusal.accepted = accepted;
  return c;
}

// The sunspot reading with the converted figures when a solar flux was given.
std::string shownSunspot(const Circuit& c, const CircuitReadings& readings) {
  std::string shown = shownReading(readings, CircuitKeyId::Ssn, "0");
  const KeyReading& r = readings[CircuitKeyId::Ssn];
  const bool fluxGiven = r.given && std::strtod(r.numberText.c_str(), nullptr) < 0.0;
  if (fluxGiven && std::isfinite(c.solarFlux) && std::isfinite(c.sunspotNumber)) {
    char converted[96];
    std::snprintf(converted, sizeof converted, " (solar flux %g, sunspot number %.1f)",
                  c.solarFlux, c.sunspotNumber);
    shown += converted;
  }
  return shown;
}

std::string sunspotAccepted() {
  char accepted[160];
  std::snprintf(accepted, sizeof accepted,
                "the sunspot number must be from %g to %g (a solar flux, given as minus its "
                "value, from about %.1f to %.1f)",
                kMinSunspotNumber, kMaxSunspotNumber, kMinSolarFluxApprox, kMaxSolarFluxApprox);
  return accepted;
}

bool ruleHolds(const CircuitRule& rule, const RuleInputs& in) {
  if (rule.wholeNumber) {
    const KeyReading& r = in.readings[rule.key];
    if (r.given && !r.wholeNumber) return false;
    const double v = static_cast<double>(r.given ? r.wideValue : rule.defaultValue);
    return v >= rule.low && v <= rule.high;
  }
  const double v = rule.value(in);
  return v >= rule.low && (rule.highOpen ? v < rule.high : v <= rule.high);
}

// A coordinate as the sites message shows it: the reading, or its degrees
// when a locator line set it last.
std::string shownCoordinate(const RuleInputs& in, CircuitKeyId id, int slot, double value) {
  const KeyReading& r = in.readings[id];
  std::string shown = std::string(circuitKeyText(id)) + " ";
  if (in.readings.coordinateFromLocator[static_cast<std::size_t>(slot)]) {
    char degrees[48];
    std::snprintf(degrees, sizeof degrees, "%g", value);
    return shown + degrees;
  }
  return shown + (r.given && !r.numberText.empty() ? r.numberText : std::string("0"));
}

std::string shownSite(const RuleInputs& in, int site) {
  const bool first = site == 1;
  const auto slot = static_cast<std::size_t>(first ? 0 : 2);
  const CircuitKeyId locator = first ? CircuitKeyId::Locator1 : CircuitKeyId::Locator2;
  if (in.readings.coordinateFromLocator[slot] && in.readings.coordinateFromLocator[slot + 1])
    return std::string(circuitKeyText(locator)) + " " + in.readings[locator].numberText;
  const CircuitKeyId lat = first ? CircuitKeyId::Lat1 : CircuitKeyId::Lat2;
  const CircuitKeyId lon = first ? CircuitKeyId::Long1 : CircuitKeyId::Long2;
  return shownCoordinate(in, lat, static_cast<int>(slot), first ? in.input.lat1 : in.input.lat2) +
         " " +
         shownCoordinate(in, lon, static_cast<int>(slot) + 1,
                         first ? in.input.long1 : in.input.long2);
}

// A single prediction needs a great-circle path between the sites as the
// prediction places them (site 2 off the poles); a map moves its points.
bool sitesHold(const RuleInputs& in, CircuitCheck& check) {
  Circuit placed = in.circuit;
  correctPole(placed);
  if (sitesDefinePath(placed)) return true;
  const std::string pole =
      placed.lat2 != in.circuit.lat2 ? " (site 2 at a pole is taken 0.01 degree from it)" : "";
  check.ok = false;
  check.refusal.value = shownSite(in, 1) + " and " + shownSite(in, 2) + pole;
  check.refusal.accepted =
      "the two sites must be at least 10 m apart and at least 10 m from each other's antipode";
  check.problem = check.refusal.value + ": " + check.refusal.accepted;
  return false;
}

// Where a key's reading problem (a malformed locator, a wrong hemisphere
// letter) is reported: right after the rules of the key, or for a locator
// after the longitude of its site.
bool readingProblem(const CircuitReadings& readings, CircuitKeyId id, CircuitCheck& check) {
  const KeyReading& r = readings[id];
  if (!r.given || r.problem.empty()) return false;
  check = refused(id, shownReading(readings, id, ""), r.problem);
  return true;
}

}  // namespace

CircuitCheck checkCircuit(const CircuitInput& input, const Circuit& completed,
                          const CircuitReadings& readings, bool mapMode) {
  const RuleInputs in{input, completed, readings};
  CircuitCheck check;
  for (const CircuitRule& rule : circuitRules()) {
    if (rule.mode == RuleMode::kMapOnly && !mapMode) continue;
    if (rule.mode == RuleMode::kNormalOnly && mapMode) continue;
    if (readingProblem(readings, rule.key, check)) return check;
    if (!ruleHolds(rule, in)) {
      if (rule.key == CircuitKeyId::Ssn)
        return refused(rule.key, shownSunspot(completed, readings), sunspotAccepted());
      const std::string defaultText = std::to_string(rule.defaultValue);
      return refused(rule.key, shownReading(readings, rule.key, defaultText), rule.accepted);
    }
    if (rule.key == CircuitKeyId::Long1 &&
        readingProblem(readings, CircuitKeyId::Locator1, check))
      return check;
    if (rule.key == CircuitKeyId::Long2 &&
        readingProblem(readings, CircuitKeyId::Locator2, check))
      return check;
  }
  if (!mapMode && !sitesHold(in, check)) return check;
  return {};
}

std::vector<std::string> circuitWarnings(const CircuitInput& input,
                                         const CircuitReadings& readings) {
  std::vector<std::string> warnings;
  const auto unused = [&](CircuitKeyId id, const std::string& why) {
    const KeyReading& r = readings[id];
    if (r.given)
      warnings.push_back(std::string(circuitKeyText(id)) + " " + r.lineText + ": not used; " + why);
  };
  if (hasTypedAntenna(input.txAntenna))
    unused(CircuitKeyId::Gain, "the gain of the [TXAntenna] " +
                                   antennaTypeName(input.txAntenna.type) + " takes its place");
  const auto heightUnused = [&](CircuitKeyId id, const Antenna& a, const char* key) {
    if (a.type == AntennaType::kIsotropic || a.type == AntennaType::kVertical)
      unused(id, std::string("the ") + key + " " + antennaTypeName(a.type) + " has no height");
  };
  heightUnused(CircuitKeyId::TxHeight, input.txAntenna, "[TXAntenna]");
  heightUnused(CircuitKeyId::RxHeight, input.rxAntenna, "[RXAntenna]");
  for (std::size_t i = 0; i < kCircuitKeyCount; ++i) {
    const auto id = static_cast<CircuitKeyId>(i);
    const KeyReading& r = readings[id];
    if (!r.warning.empty()) warnings.push_back(r.warning);
    // A missing [Percent] is its default 0, computed as 90 like a given 0
    // (and the report says "for 0 percent of Time"): both are told.
    const int percent = input.percentOfTime;
    if (id == CircuitKeyId::Percent && percent != kMedianPercent &&
        percent != kUpperDecilePercent && percent != kOtherPercent)
      warnings.push_back(shownReading(readings, id, "0") +
                         ": computed as 90 percent of the time (the model holds 10, 50 and 90; "
                         "any other value is taken as 90)");
    // A missing [SSN] is a quiet sun, sunspot number 0, which is seldom meant.
    if (id == CircuitKeyId::Ssn && !r.given)
      warnings.push_back(shownReading(readings, id, "0") +
                         ": computed for sunspot number 0 (solar flux 63.7); give the month's "
                         "sunspot number, or minus its solar flux");
  }
  return warnings;
}

std::vector<CircuitKeyRange> documentedKeyRanges() {
  std::vector<CircuitKeyRange> ranges;
  for (const CircuitRule& rule : circuitRules()) {
    if (rule.mode == RuleMode::kNormalOnly) continue;
    const bool finite = std::isfinite(rule.low) && std::isfinite(rule.high) &&
                        rule.high < std::numeric_limits<double>::max() &&
                        rule.low > -std::numeric_limits<double>::max();
    const bool wholeOfType = rule.wholeNumber && rule.low <= static_cast<double>(kMinInt16Value) &&
                             rule.high >= static_cast<double>(kMaxInt16Value);
    // A rule of one value (a choice key's placeholder) states no range.
    if (!finite || wholeOfType || rule.low == std::numeric_limits<double>::denorm_min() ||
        rule.low == rule.high)
      continue;
    ranges.push_back({rule.key, rule.mode == RuleMode::kMapOnly, rule.low, rule.high});
  }
  return ranges;
}

}  // namespace ionhop
