#include "driver/CircuitFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <charconv>
#include <iterator>

#include <strings.h>

#include "ionhop/CircuitKeys.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Reception.h"

namespace ionhop {
namespace {

enum class Conversion {
  Integer,    // a whole number, 16 bits
  Real,       // a real number
  Latitude,   // a real number, N or S after it for the hemisphere
  Longitude,  // a real number, E or W after it for the hemisphere
  Frequency,  // a real number into a frequency slot
  Text,       // the rest of the line, cut to a field
  Locator,    // a Maidenhead locator giving a site's latitude and longitude
  Choice,     // one of a list of names (any case): an antenna type, a ground
};

// One row of the key table (see ionhop/CircuitKeys.h for adding one).
struct KeyRow {
  const char* key;
  Conversion conversion;
  // Where the value goes; the one that fits the conversion is set.
  std::int16_t CircuitInput::*intField;
  double CircuitInput::*realField;
  std::string CircuitInput::*textField;
  std::size_t textBytes;
  int index;         // frequency keys: 0..10; locators and coordinates: the site 1 or 2
  const char* unit;  // of the value in warnings ("" for none)
  int listedAt;      // place in the documentation's listing (circuitKeys())
  const char* asReadJson;  // where the "asRead" object holds the value; "" for nowhere
  // A value kept elsewhere than in a field of CircuitInput of its own (an
  // antenna's): where a real value goes, how a choice is applied (the name,
  // blanks trimmed, or why it cannot be), and the value as read. Null for
  // the other rows.
  double& (*realPlace)(CircuitInput&);
  bool (*choose)(CircuitInput&, std::string_view name, std::string& problem);
  CircuitKeyValue (*valueOf)(const CircuitInput&);
};

constexpr KeyRow intKey(const char* k, std::int16_t CircuitInput::*f, int listedAt,
                        const char* json) {
  return {k, Conversion::Integer, f, nullptr, nullptr, 0, 0, "", listedAt, json,
          nullptr, nullptr, nullptr};
}
constexpr KeyRow realKey(const char* k, double CircuitInput::*f, const char* unit, int listedAt,
                         const char* json) {
  return {k, Conversion::Real, nullptr, f, nullptr, 0, 0, unit, listedAt, json,
          nullptr, nullptr, nullptr};
}
constexpr KeyRow coordinateKey(const char* k, Conversion conversion, double CircuitInput::*f,
                               int site, int listedAt, const char* json) {
  return {k, conversion, nullptr, f, nullptr, 0, site, " degrees", listedAt, json,
          nullptr, nullptr, nullptr};
}
constexpr KeyRow textKey(const char* k, std::string CircuitInput::*f, std::size_t bytes,
                         int listedAt, const char* json) {
  return {k, Conversion::Text, nullptr, nullptr, f, bytes, 0, "", listedAt, json,
          nullptr, nullptr, nullptr};
}
constexpr KeyRow freqKey(const char* k, int index) {
  constexpr int kFirstFrequencyListedAt = 20;
  return {k,     Conversion::Frequency, nullptr, nullptr, nullptr, 0, index, " MHz",
          kFirstFrequencyListedAt + index, "frequenciesMhz[]", nullptr, nullptr, nullptr};
}
constexpr KeyRow placedRealKey(const char* k, double& (*place)(CircuitInput&),
                               CircuitKeyValue (*valueOf)(const CircuitInput&), const char* unit,
                               int listedAt) {
  return {k, Conversion::Real, nullptr, nullptr, nullptr, 0, 0, unit, listedAt, "", place, nullptr,
          valueOf};
}
constexpr KeyRow choiceKey(const char* k,
                           bool (*choose)(CircuitInput&, std::string_view, std::string&),
                           CircuitKeyValue (*valueOf)(const CircuitInput&), int listedAt) {
  return {k, Conversion::Choice, nullptr, nullptr, nullptr, 0, 0, "", listedAt, "", nullptr, choose,
          valueOf};
}

// The antenna keys' places, choices and values.
double& txHeight(CircuitInput& in) { return in.txAntenna.heightM; }
double& rxHeight(CircuitInput& in) { return in.rxAntenna.heightM; }
double& txBeam(CircuitInput& in) { return in.txBeamDeg.emplace(); }
double& rxBeam(CircuitInput& in) { return in.rxBeamDeg.emplace(); }
// A height only for the antennas that have one (not the isotrope, the
// vertical or a pattern), so that giving the values back says nothing unused.
CircuitKeyValue heightValue(const Antenna& a) {
  if (a.type == AntennaType::kIsotropic || a.type == AntennaType::kVertical ||
      a.type == AntennaType::kPattern)
    return std::monostate{};
  return a.heightM;
}
CircuitKeyValue txHeightValue(const CircuitInput& in) { return heightValue(in.txAntenna); }
CircuitKeyValue rxHeightValue(const CircuitInput& in) { return heightValue(in.rxAntenna); }
// No beam given: the antenna looks toward the other site, which has no value to write.
CircuitKeyValue beamValue(const std::optional<double>& beam) {
  if (beam) return *beam;
  return std::monostate{};
}
CircuitKeyValue txBeamValue(const CircuitInput& in) { return beamValue(in.txBeamDeg); }
CircuitKeyValue rxBeamValue(const CircuitInput& in) { return beamValue(in.rxBeamDeg); }
// A pattern file's table is no name: it has no value here.
CircuitKeyValue antennaValue(const Antenna& a) {
  if (a.type == AntennaType::kPattern) return std::monostate{};
  return antennaTypeName(a.type);
}
CircuitKeyValue txAntennaValue(const CircuitInput& in) { return antennaValue(in.txAntenna); }
CircuitKeyValue rxAntennaValue(const CircuitInput& in) { return antennaValue(in.rxAntenna); }
CircuitKeyValue groundValue(const CircuitInput& in) { return groundTypeName(in.txAntenna.ground); }

bool chooseAntenna(Antenna& antenna, std::string_view name, std::string& problem) {
  AntennaType type;
  if (!antennaTypeOfName(name, type)) {
    problem = "an antenna must be one of " + antennaTypeNames();
    return false;
  }
  antenna.type = type;
  return true;
}
bool chooseTxAntenna(CircuitInput& in, std::string_view name, std::string& problem) {
  return chooseAntenna(in.txAntenna, name, problem);
}
bool chooseRxAntenna(CircuitInput& in, std::string_view name, std::string& problem) {
  return chooseAntenna(in.rxAntenna, name, problem);
}
// One ground under both sites' antennas.
bool chooseGround(CircuitInput& in, std::string_view name, std::string& problem) {
  GroundType ground;
  if (!groundTypeOfName(name, ground)) {
    problem = "the ground must be one of " + groundTypeNames();
    return false;
  }
  in.txAntenna.ground = ground;
  in.rxAntenna.ground = ground;
  return true;
}

// The path-MUF method: the JSON documents name it themselves, only when it is
// not the defined one (output/JsonFormat.cpp), so it has no "asRead" place.
bool chooseMethod(CircuitInput& in, std::string_view name, std::string& problem) {
  PathMethod method = PathMethod::kDefined;
  if (!pathMethodOfName(std::string(name), method)) {
    problem = "the method must be " + acceptedPathMethodNames();
    return false;
  }
  in.method = method;
  return true;
}
CircuitKeyValue methodValue(const CircuitInput& in) {
  return std::string(pathMethodName(in.method));
}

constexpr KeyRow locatorKey(const char* k, int site, int listedAt) {
  return {k, Conversion::Locator, nullptr, nullptr, nullptr, 0, site, "", listedAt, "",
          nullptr, nullptr, nullptr};
}

// The keys in the order they are tested against every line; the position of
// a key is its CircuitKeyId.
const KeyRow kKeyRows[] = {
    intKey("[Day]", &CircuitInput::day, 0, "day"),
    intKey("[Month]", &CircuitInput::month, 1, "month"),
    intKey("[Year]", &CircuitInput::year, 2, "year"),
    realKey("[SSN]", &CircuitInput::ssnOrMinusFlux, "", 3, "ssnOrMinusFlux"),
    textKey("[RXName]", &CircuitInput::rxName, kNameFieldChars, 5, "rxName"),
    coordinateKey("[Lat1]", Conversion::Latitude, &CircuitInput::lat1, 1, 6, "site1.latDeg"),
    coordinateKey("[Long1]", Conversion::Longitude, &CircuitInput::long1, 1, 7, "site1.longDeg"),
    textKey("[TXName]", &CircuitInput::txName, kNameFieldChars, 4, "txName"),
    coordinateKey("[Lat2]", Conversion::Latitude, &CircuitInput::lat2, 2, 8, "site2.latDeg"),
    coordinateKey("[Long2]", Conversion::Longitude, &CircuitInput::long2, 2, 9, "site2.longDeg"),
    realKey("[Power]", &CircuitInput::powerW, " W", 12, "powerW"),
    realKey("[Gain]", &CircuitInput::gainDbi, " dBi", 13, "gainDbi"),
    intKey("[Percent]", &CircuitInput::percentOfTime, 14, "percent"),
    realKey("[MinAngle]", &CircuitInput::minAngleDeg, " degrees", 15, "minAngleDeg"),
    textKey("[S-Signal]", &CircuitInput::signalUnits, kModeFieldChars, 16, "signalUnits"),
    textKey("[Output]", &CircuitInput::outputMode, kModeFieldChars, 17, "output"),
    intKey("[Nb-Lat]", &CircuitInput::gridLatCount, 18, "grid.rows"),
    intKey("[Nb-Long]", &CircuitInput::gridLongCount, 19, "grid.cols"),
    freqKey("[Freq01]", 0),
    freqKey("[Freq02]", 1),
    freqKey("[Freq03]", 2),
    freqKey("[Freq04]", 3),
    freqKey("[Freq05]", 4),
    freqKey("[Freq06]", 5),
    freqKey("[Freq07]", 6),
    freqKey("[Freq08]", 7),
    freqKey("[Freq09]", 8),
    freqKey("[Freq10]", 9),
    freqKey("[Freq11]", 10),
    locatorKey("[Locator1]", 1, 10),
    locatorKey("[Locator2]", 2, 11),
    choiceKey("[TXAntenna]", chooseTxAntenna, txAntennaValue, 31),
    choiceKey("[RXAntenna]", chooseRxAntenna, rxAntennaValue, 34),
    placedRealKey("[TXHeight]", txHeight, txHeightValue, " m", 32),
    placedRealKey("[RXHeight]", rxHeight, rxHeightValue, " m", 35),
    placedRealKey("[TXBeam]", txBeam, txBeamValue, " degrees", 33),
    placedRealKey("[RXBeam]", rxBeam, rxBeamValue, " degrees", 36),
    choiceKey("[Ground]", chooseGround, groundValue, 37),
    choiceKey("[Method]", chooseMethod, methodValue, 38),
    textKey("[Noise]", &CircuitInput::noise, kModeFieldChars, 39, ""),
    textKey("[Mode]", &CircuitInput::receptionMode, kModeFieldChars, 40, ""),
    realKey("[RequiredSNR]", &CircuitInput::requiredSnrDbHz, " dB-Hz", 41, ""),
    realKey("[Bandwidth]", &CircuitInput::bandwidthHz, " Hz", 42, ""),
    realKey("[RequiredReliability]", &CircuitInput::requiredReliabilityPct, " %", 43, ""),
    realKey("[RXGain]", &CircuitInput::rxGainDbi, " dBi", 44, ""),
};
static_assert(std::size(kKeyRows) == kCircuitKeyCount);

// At most kQuotedValueChars characters of [first, last), marked when cut.
std::string quotedPiece(const char* first, const char* last) {
  const auto length = static_cast<std::size_t>(last - first);
  if (length <= kQuotedValueChars) return std::string(first, length);
  return std::string(first, kQuotedValueChars) + "...";
}

const char* skipSpace(const char* p) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

const char* skipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* lineEnd(const char* p) {
  while (*p != '\0' && *p != '\n') ++p;
  return p;
}

// End of the characters an integer conversion takes (sign and digits after
// white space); first itself when there are no digits.
const char* integerEnd(const char* first) {
  const char* p = first;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  return p == digits ? first : p;
}

// End of the characters the real conversion takes; first when none.
const char* realEnd(const char* first, double& value) {
  char* end = nullptr;
  value = std::strtod(first, &end);
  return (end == nullptr || end <= first) ? first : end;
}

bool isLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }

// A hemisphere marker at p: one of the letters N, S, E, W or the words
// north, south, east, west (either case), not followed by a letter. Sets the
// letter (upper case) and the end of the marker.
bool hemisphereAt(const char* p, char& letter, const char** end) {
  static const char* const words[] = {"north", "south", "east", "west"};
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (std::strchr("NSEW", upper) == nullptr || upper == '\0') return false;
  for (const char* word : words) {
    const std::size_t n = std::strlen(word);
    if (strncasecmp(p, word, n) == 0 && !isLetter(p[n])) {
      letter = upper;
      *end = p + n;
      return true;
    }
  }
  if (isLetter(p[1])) return false;
  letter = upper;
  *end = p + 1;
  return true;
}

// The warning for text that a number key ignores.
std::string ignoredTextWarning(const KeyRow& k, const KeyReading& r, const char* restFirst,
                               const std::string& readAs) {
  const char* first = skipBlanks(restFirst);
  const char* last = lineEnd(first);
  const std::string key = k.key;
  if (r.numberText.empty())
    return key + " \"" + r.lineText + "\": no number; read as 0" + k.unit;
  if (first == last) return {};
  // The key's own unit after the number ("[Power] 100 W") is no remark.
  if (*k.unit != '\0' && std::string(first, last) == k.unit + 1) return {};
  return key + " " + r.lineText + ": the text \"" + quotedPiece(first, last) +
         "\" after the number is ignored; read as " + readAs + k.unit;
}

void applyInteger(CircuitInput& input, const KeyRow& k, const char* value, KeyReading& r) {
  const char* first = skipSpace(value);
  const char* intLast = integerEnd(first);
  double real = 0.0;
  const char* realLast = realEnd(first, real);
  r.wideValue = parseWideIntValue(value);
  // A fraction or an exponent ("6.9", "5e1", "1e999") reads as another
  // number than its digits: such a value is not a whole number.
  const bool longerAsReal = realLast > intLast;
  r.wholeNumber = !longerAsReal || real == static_cast<double>(r.wideValue);
  const char* numberLast = longerAsReal ? realLast : intLast;
  r.numberText = quotedPiece(first, numberLast);
  input.*(k.intField) = static_cast<std::int16_t>(r.wideValue);
  if (r.lineText.empty()) return;
  r.warning = ignoredTextWarning(k, r, numberLast, std::to_string(r.wideValue));
}

void applyReal(CircuitInput& input, const KeyRow& k, const char* value, KeyReading& r,
               CircuitReadings& readings) {
  const char* first = skipSpace(value);
  double real = 0.0;
  const char* last = realEnd(first, real);
  r.numberText = quotedPiece(first, last);
  std::string readAs = r.numberText;
  const char* rest = last;
  const bool coordinate = k.conversion == Conversion::Latitude ||
                          k.conversion == Conversion::Longitude;
  char letter = 0;
  const char* markerEnd = nullptr;
  if (coordinate && last > first && hemisphereAt(skipBlanks(last), letter, &markerEnd)) {
    const bool latitude = k.conversion == Conversion::Latitude;
    const bool fits = latitude ? (letter == 'N' || letter == 'S') : (letter == 'E' || letter == 'W');
    r.numberText = quotedPiece(first, markerEnd);
    rest = markerEnd;
    if (!fits) {
      r.problem = std::string(latitude ? "a latitude is marked N or S" : "a longitude is marked E or W") +
                  ", not " + letter;
    } else if (*first == '-' || *first == '+') {
      r.problem = "a coordinate takes either a sign or a hemisphere letter, not both";
    } else if (letter == 'S' || letter == 'W') {
      real = -real;
      readAs = "-" + readAs;
    }
  }
  if (k.conversion == Conversion::Frequency)
    input.givenFreqMhz[static_cast<std::size_t>(k.index)] = real;
  else if (k.realPlace != nullptr)
    k.realPlace(input) = real;
  else
    input.*(k.realField) = real;
  if (coordinate) {
    const std::size_t slot = static_cast<std::size_t>((k.index - 1) * 2 +
                                                      (k.conversion == Conversion::Longitude));
    readings.coordinateFromLocator[slot] = false;
  }
  // A multiple of the key's unit ("[Power] 1 kW") would be read as the unit
  // itself (1 W), since what follows the number is ignored: refused instead.
  if (r.problem.empty() && std::strcmp(k.unit, " W") == 0 && last > first) {
    const char* unitFirst = skipBlanks(rest);
    const char* unitLast = lineEnd(unitFirst);
    while (unitLast > unitFirst && (unitLast[-1] == ' ' || unitLast[-1] == '\t')) --unitLast;
    const std::string unit(unitFirst, unitLast);
    if (unit.size() == 2 && std::strchr("kKmMgG", unit[0]) != nullptr &&
        (unit[1] == 'W' || unit[1] == 'w')) {
      r.numberText = quotedPiece(first, unitLast);
      r.problem = "the power is read in watts, and " + unit +
                  " would be taken as W; give it in watts (1 kW is 1000 W)";
    }
  }
  if (r.lineText.empty() || !r.problem.empty()) return;
  r.warning = ignoredTextWarning(k, r, rest, readAs);
}

void applyLocator(CircuitInput& input, const KeyRow& k, const char* value, KeyReading& r,
                  CircuitReadings& readings) {
  const char* first = skipSpace(value);
  const char* last = first;
  while (*last != '\0' && !std::isspace(static_cast<unsigned char>(*last))) ++last;
  r.numberText = quotedPiece(first, last);
  double latDeg = 0.0, longDeg = 0.0;
  if (!locatorToDegrees(std::string_view(first, static_cast<std::size_t>(last - first)), latDeg,
                        longDeg)) {
    r.problem =
        "a locator must be 4, 6 or 8 characters: two field letters A to R, two digits, then "
        "optionally two subsquare letters A to X and two digits (JO01, IO91wm, FN31pr45)";
    return;
  }
  const std::size_t slot = static_cast<std::size_t>((k.index - 1) * 2);
  if (k.index == 1) {
    input.lat1 = latDeg;
    input.long1 = longDeg;
  } else {
    input.lat2 = latDeg;
    input.long2 = longDeg;
  }
  readings.coordinateFromLocator[slot] = true;
  readings.coordinateFromLocator[slot + 1] = true;
  const char* rest = skipBlanks(last);
  const char* restLast = lineEnd(rest);
  if (rest != restLast)
    r.warning = std::string(k.key) + " " + r.lineText + ": the text \"" +
                quotedPiece(rest, restLast) + "\" after the locator is ignored";
}

// A name: the value's text up to the line end, blanks trimmed.
void applyChoice(CircuitInput& input, const KeyRow& k, KeyReading& r) {
  r.numberText = r.lineText;
  while (!r.numberText.empty() && (r.numberText.back() == ' ' || r.numberText.back() == '\t'))
    r.numberText.pop_back();
  if (r.numberText.empty()) {
    std::string why;
    k.choose(input, "", why);
    r.problem = "no name; " + why;
    return;
  }
  k.choose(input, r.numberText, r.problem);
}

void apply(CircuitInput& input, const KeyRow& k, const char* value, KeyReading& r,
           CircuitReadings& readings) {
  r.given = true;
  const char* first = skipSpace(value);
  r.lineText = quotedPiece(first, lineEnd(first));
  r.numberText.clear();
  r.wideValue = 0;
  r.wholeNumber = true;
  r.problem.clear();
  r.warning.clear();
  switch (k.conversion) {
    case Conversion::Integer:
      applyInteger(input, k, value, r);
      break;
    case Conversion::Real:
    case Conversion::Latitude:
    case Conversion::Longitude:
    case Conversion::Frequency:
      applyReal(input, k, value, r, readings);
      break;
    case Conversion::Text:
      input.*(k.textField) = parseTextValue(value, k.textBytes);
      break;
    case Conversion::Locator:
      applyLocator(input, k, value, r, readings);
      break;
    case Conversion::Choice:
      applyChoice(input, k, r);
      break;
  }
}

}  // namespace

long long parseWideIntValue(const char* text) {
  const char* p = skipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  // Saturate far outside any 16-bit field so that absurd digit strings stay defined.
  constexpr long long kSaturation = 1000000000000LL;
  long long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (value < kSaturation) value = value * 10 + (*p - '0');
    ++p;
  }
  return negative ? -value : value;
}

std::string parseTextValue(const char* text, std::size_t fieldBytes) {
  const char* p = skipBlanks(text);
  const char* end = lineEnd(p);
  std::size_t length = static_cast<std::size_t>(end - p);
  if (length > fieldBytes) {
    length = fieldBytes;
    // A UTF-8 continuation byte (10xxxxxx) right after the cut means the cut
    // falls inside a character: the cut moves back to that character's lead
    // byte, so the character goes whole. A character has at most 3
    // continuation bytes, so text that is not UTF-8 loses at most 3.
    constexpr unsigned char kContinuationMask = 0xC0, kContinuationBits = 0x80;
    constexpr std::size_t kMaxContinuationBytes = 3;
    std::size_t dropped = 0;
    while (length > 0 && dropped < kMaxContinuationBytes &&
           (static_cast<unsigned char>(p[length]) & kContinuationMask) == kContinuationBits) {
      --length;
      ++dropped;
    }
  }
  return std::string(p, length);
}

const char* circuitKeyText(CircuitKeyId key) {
  return kKeyRows[static_cast<std::size_t>(key)].key;
}

std::string circuitKeyName(CircuitKeyId key) {
  const std::string text = circuitKeyText(key);
  std::string name = text.substr(1, text.size() - 2);
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

bool circuitKeyOfName(std::string_view name, CircuitKeyId& key) {
  for (std::size_t i = 0; i < kCircuitKeyCount; ++i) {
    const auto id = static_cast<CircuitKeyId>(i);
    if (circuitKeyName(id) == name) {
      key = id;
      return true;
    }
  }
  return false;
}

void applyCircuitLine(CircuitInput& input, const char* line, CircuitReadings& readings) {
  const char* bracket = std::strchr(line, ']');
  if (bracket == nullptr) return;  // no key can match a line without ']'
  const char* value = bracket + 1;
  for (std::size_t i = 0; i < kCircuitKeyCount; ++i) {
    const KeyRow& k = kKeyRows[i];
    if (std::strstr(line, k.key) == nullptr) continue;
    apply(input, k, value, readings.keys[i], readings);
  }
}

namespace {

CircuitKeyKind kindOf(Conversion conversion) {
  switch (conversion) {
    case Conversion::Integer:
      return CircuitKeyKind::kWholeNumber;
    case Conversion::Real:
      return CircuitKeyKind::kNumber;
    case Conversion::Latitude:
      return CircuitKeyKind::kLatitude;
    case Conversion::Longitude:
      return CircuitKeyKind::kLongitude;
    case Conversion::Frequency:
      return CircuitKeyKind::kFrequency;
    case Conversion::Text:
      return CircuitKeyKind::kText;
    case Conversion::Choice:
      return CircuitKeyKind::kChoice;
    case Conversion::Locator:
      break;
  }
  return CircuitKeyKind::kLocator;
}

// The names a key takes (CircuitKey::choices) and the one taken when it is
// not given, from the tables of the library that read its value.
void addChoices(CircuitKeyId id, CircuitKey& key) {
  switch (id) {
    case CircuitKeyId::TxAntenna:
    case CircuitKeyId::RxAntenna:
      for (AntennaType type : kNamedAntennaTypes) key.choices.push_back(antennaTypeName(type));
      key.defaultChoice = antennaTypeName(Antenna{}.type);
      break;
    case CircuitKeyId::Ground:
      for (GroundType ground : kNamedGroundTypes) key.choices.push_back(groundTypeName(ground));
      key.defaultChoice = groundTypeName(Antenna{}.ground);
      break;
    case CircuitKeyId::Method:
      for (PathMethod method : kPathMethods) key.choices.push_back(pathMethodName(method));
      key.defaultChoice = pathMethodName(CircuitInput{}.method);
      break;
    case CircuitKeyId::Mode:
      for (const ModePreset& preset : modePresets()) key.choices.emplace_back(preset.name);
      key.defaultChoice = defaultModePreset().name;
      break;
    case CircuitKeyId::Noise:
      for (NoiseEnvironment environment : kNoiseEnvironments)
        key.choices.emplace_back(noiseEnvironmentName(environment));
      key.defaultChoice = noiseEnvironmentName(ReceptionSettings{}.noiseEnvironment);
      break;
    default:
      break;
  }
}

// The keys that change only the reception at site 2 (CircuitKey::receptionOnly).
bool receptionOnlyKey(CircuitKeyId id) {
  switch (id) {
    case CircuitKeyId::Noise:
    case CircuitKeyId::Mode:
    case CircuitKeyId::RequiredSnr:
    case CircuitKeyId::Bandwidth:
    case CircuitKeyId::RequiredReliability:
    case CircuitKeyId::RxGain:
    case CircuitKeyId::RxAntenna:
    case CircuitKeyId::RxHeight:
    case CircuitKeyId::RxBeam:
      return true;
    default:
      return false;
  }
}

// The rows in listing order, each with its row in kKeyRows.
struct ListedKeys {
  std::vector<CircuitKey> keys;
  std::vector<const KeyRow*> rows;
};

const ListedKeys& listedKeys() {
  static const ListedKeys listed = [] {
    std::vector<const KeyRow*> rows;
    for (const KeyRow& row : kKeyRows) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const KeyRow* a, const KeyRow* b) { return a->listedAt < b->listedAt; });
    ListedKeys out;
    for (const KeyRow* row : rows) {
      CircuitKey key;
      key.fileKey = row->key;
      key.name = key.fileKey.substr(1, key.fileKey.size() - 2);
      for (char& ch : key.name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      key.kind = kindOf(row->conversion);
      key.unit = *row->unit == ' ' ? row->unit + 1 : row->unit;
      key.asReadJson = row->asReadJson;
      key.frequencyIndex = row->conversion == Conversion::Frequency ? row->index : -1;
      addChoices(static_cast<CircuitKeyId>(row - kKeyRows), key);
      key.receptionOnly = receptionOnlyKey(static_cast<CircuitKeyId>(row - kKeyRows));
      out.keys.push_back(std::move(key));
    }
    out.rows = std::move(rows);
    return out;
  }();
  return listed;
}

const KeyRow& rowOf(const CircuitKey& key) {
  const ListedKeys& listed = listedKeys();
  for (std::size_t i = 0; i < listed.keys.size(); ++i) {
    if (listed.keys[i].fileKey == key.fileKey) return *listed.rows[i];
  }
  return kKeyRows[0];  // not reached for a key of circuitKeys()
}

}  // namespace

const std::vector<CircuitKey>& circuitKeys() { return listedKeys().keys; }

const CircuitKey* findCircuitKey(const std::string& name) {
  for (const CircuitKey& key : circuitKeys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

CircuitKeyValue circuitKeyValue(const CircuitInput& input, const CircuitKey& key) {
  const KeyRow& row = rowOf(key);
  if (row.valueOf != nullptr) return row.valueOf(input);
  switch (row.conversion) {
    case Conversion::Integer:
      return static_cast<long long>(input.*(row.intField));
    case Conversion::Real:
    case Conversion::Latitude:
    case Conversion::Longitude:
      return input.*(row.realField);
    case Conversion::Frequency:
      return input.givenFreqMhz[static_cast<std::size_t>(row.index)];
    case Conversion::Text:
      return input.*(row.textField);
    case Conversion::Locator:
    case Conversion::Choice:
      break;
  }
  return std::monostate{};
}

std::string circuitKeyValueText(const CircuitInput& input, const CircuitKey& key) {
  const CircuitKeyValue value = circuitKeyValue(input, key);
  if (const auto* whole = std::get_if<long long>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, *real).ptr;
    return std::string(text, end);
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace ionhop
