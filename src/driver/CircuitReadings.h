#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace ionhop {

// The keys of the circuit file, in the order they are tested against a line.
enum class CircuitKeyId {
  Day,
  Month,
  Year,
  Ssn,
  RxName,
  Lat1,
  Long1,
  TxName,
  Lat2,
  Long2,
  Power,
  Gain,
  Percent,
  MinAngle,
  SSignal,
  Output,
  NbLat,
  NbLong,
  Freq01,
  Freq02,
  Freq03,
  Freq04,
  Freq05,
  Freq06,
  Freq07,
  Freq08,
  Freq09,
  Freq10,
  Freq11,
  Locator1,
  Locator2,
  TxAntenna,
  RxAntenna,
  TxHeight,
  RxHeight,
  TxBeam,
  RxBeam,
  Ground,
  Method,
  Noise,
  Mode,
  RequiredSnr,
  Bandwidth,
  RequiredReliability,
  RxGain,
};

inline constexpr std::size_t kCircuitKeyCount = 45;

// The key as it is written in the circuit file, brackets included ("[Month]").
const char* circuitKeyText(CircuitKeyId key);

// Longest piece of a value's text kept for messages.
inline constexpr std::size_t kQuotedValueChars = 32;

// What the circuit file said for one key: the last line that set it.
struct KeyReading {
  bool given = false;       // a line with the key was applied
  std::string numberText;   // number keys: the characters converted ("" when none were);
                            // a locator: the locator as written
  std::string lineText;     // the text after the first ']', blanks skipped, up to the newline
  long long wideValue = 0;  // integer keys: the value before it is narrowed to 16 bits
  // Integer keys: the number as written is a whole number (no fraction or
  // exponent that changes its value: "5e1" and "6.9" are not, "6.0" is).
  bool wholeNumber = true;
  // A reading that refuses the circuit whatever the range: a malformed
  // locator, a hemisphere letter that does not fit the key. Empty otherwise;
  // the text after "[Key] value: ".
  std::string problem;
  // A line that does not refuse the circuit but says what was ignored, without
  // the "FILE: warning: " prefix. Empty otherwise.
  std::string warning;
};

// One reading per key, indexed by CircuitKeyId, and which lines set the sites.
struct CircuitReadings {
  std::array<KeyReading, kCircuitKeyCount> keys;
  // Per coordinate (lat1, long1, lat2, long2): true when the last line that
  // set it was a locator line.
  std::array<bool, 4> coordinateFromLocator{};

  const KeyReading& operator[](CircuitKeyId key) const {
    return keys[static_cast<std::size_t>(key)];
  }
  KeyReading& operator[](CircuitKeyId key) { return keys[static_cast<std::size_t>(key)]; }
};

}  // namespace ionhop
