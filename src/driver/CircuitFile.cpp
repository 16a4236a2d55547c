#include "driver/CircuitFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace ionhop {
namespace {

enum class Conversion { Integer, Real, Text };

struct CircuitKey {
  const char* key;
  Conversion conversion;
  // Where the value goes; exactly one of these is set for a key.
  std::int16_t Circuit::*intField;
  double Circuit::*realField;
  std::string Circuit::*textField;
  std::size_t textChars;
  int freqSlot;  // 2..12 for the frequency keys, else 0
};

constexpr CircuitKey intKey(const char* k, std::int16_t Circuit::*f) {
  return {k, Conversion::Integer, f, nullptr, nullptr, 0, 0};
}
constexpr CircuitKey realKey(const char* k, double Circuit::*f) {
  return {k, Conversion::Real, nullptr, f, nullptr, 0, 0};
}
constexpr CircuitKey textKey(const char* k, std::string Circuit::*f, std::size_t chars) {
  return {k, Conversion::Text, nullptr, nullptr, f, chars, 0};
}
constexpr CircuitKey freqKey(const char* k, int slot) {
  return {k, Conversion::Real, nullptr, nullptr, nullptr, 0, slot};
}

// The keys in the order they are tested against every line; the position of
// a key is its CircuitKeyId.
const CircuitKey circuitKeys[] = {
    intKey("[Day]", &Circuit::day),
    intKey("[Month]", &Circuit::month),
    intKey("[Year]", &Circuit::year),
    realKey("[SSN]", &Circuit::sunspotNumber),
    textKey("[RXName]", &Circuit::rxName, kNameFieldChars),
    realKey("[Lat1]", &Circuit::lat1),
    realKey("[Long1]", &Circuit::long1),
    textKey("[TXName]", &Circuit::txName, kNameFieldChars),
    realKey("[Lat2]", &Circuit::lat2),
    realKey("[Long2]", &Circuit::long2),
    realKey("[Power]", &Circuit::powerKw),
    realKey("[Gain]", &Circuit::gainDbi),
    intKey("[Percent]", &Circuit::percentOfTime),
    realKey("[MinAngle]", &Circuit::minAngleDeg),
    textKey("[S-Signal]", &Circuit::signalUnits, kModeFieldChars),
    textKey("[Output]", &Circuit::outputMode, kModeFieldChars),
    intKey("[Nb-Lat]", &Circuit::gridLatCount),
    intKey("[Nb-Long]", &Circuit::gridLongCount),
    freqKey("[Freq01]", 2),
    freqKey("[Freq02]", 3),
    freqKey("[Freq03]", 4),
    freqKey("[Freq04]", 5),
    freqKey("[Freq05]", 6),
    freqKey("[Freq06]", 7),
    freqKey("[Freq07]", 8),
    freqKey("[Freq08]", 9),
    freqKey("[Freq09]", 10),
    freqKey("[Freq10]", 11),
    freqKey("[Freq11]", 12),
};
static_assert(std::size(circuitKeys) == kCircuitKeyCount);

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

// The characters an integer conversion takes: sign and digits after white space.
std::string integerText(const char* text) {
  const char* first = skipSpace(text);
  const char* p = first;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (p == digits) return {};
  return quotedPiece(first, p);
}

// The characters the real conversion takes.
std::string realText(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  const char* first = skipSpace(text);
  if (end == nullptr || end <= first) return {};
  return quotedPiece(first, end);
}

std::string lineText(const char* text) {
  const char* first = skipSpace(text);
  const char* last = first;
  while (*last != '\0' && *last != '\n') ++last;
  return quotedPiece(first, last);
}

void recordReading(KeyReading& r, const CircuitKey& k, const char* value) {
  r.given = true;
  r.lineText = lineText(value);
  r.numberText.clear();
  r.wideValue = 0;
  switch (k.conversion) {
    case Conversion::Integer:
      r.numberText = integerText(value);
      r.wideValue = parseWideIntValue(value);
      break;
    case Conversion::Real:
      r.numberText = realText(value);
      break;
    case Conversion::Text:
      break;
  }
}

}  // namespace

std::int16_t parseIntValue(const char* text) {
  return static_cast<std::int16_t>(parseWideIntValue(text));
}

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

double parseRealValue(const char* text) { return std::strtod(text, nullptr); }

std::string parseTextValue(const char* text, std::size_t fieldChars) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char* end = p;
  while (*end != '\0' && *end != '\n') ++end;
  std::size_t length = static_cast<std::size_t>(end - p);
  if (length > fieldChars) length = fieldChars;
  return std::string(p, length);
}

const char* circuitKeyText(CircuitKeyId key) {
  return circuitKeys[static_cast<std::size_t>(key)].key;
}

void applyCircuitLine(Circuit& circuit, const char* line, CircuitReadings* readings) {
  const char* bracket = std::strchr(line, ']');
  if (bracket == nullptr) return;  // no key can match a line without ']'
  const char* value = bracket + 1;
  for (std::size_t i = 0; i < kCircuitKeyCount; ++i) {
    const CircuitKey& k = circuitKeys[i];
    if (std::strstr(line, k.key) == nullptr) continue;
    if (readings != nullptr) recordReading(readings->keys[i], k, value);
    switch (k.conversion) {
      case Conversion::Integer:
        circuit.*(k.intField) = parseIntValue(value);
        break;
      case Conversion::Real:
        if (k.freqSlot != 0)
          circuit.freqMhz[k.freqSlot] = parseRealValue(value);
        else
          circuit.*(k.realField) = parseRealValue(value);
        break;
      case Conversion::Text:
        circuit.*(k.textField) = parseTextValue(value, k.textChars);
        break;
    }
  }
}

double sunspotToFlux(double r) { return 0.728 * r + 63.7 + 0.00089 * r * r; }

double fluxToSunspot(double f) {
  return 4.525515e-06 * std::pow(f, 3.0) + ((1.797429 * f + (-103.7767)) - 0.003384356 * f * f);
}

}  // namespace ionhop
