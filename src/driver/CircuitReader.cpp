#include "driver/CircuitReader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "driver/CircuitCheck.h"
#include "driver/CircuitFile.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// Completes, checks and gathers the warnings of a circuit as read.
void finishReading(CircuitReading& r, const CircuitReadings& readings, CircuitMode mode) {
  r.circuit = completeCircuit(r.input);
  bool mapMode = isMapMode(r.circuit);
  if (mode == CircuitMode::kMap) {
    mapMode = true;
    r.circuit.outputMode = "Map";
  } else if (mode == CircuitMode::kNormal) {
    mapMode = false;
    if (isMapMode(r.circuit)) r.circuit.outputMode = "Normal";
  }
  const CircuitCheck check = checkCircuit(r.input, r.circuit, readings, mapMode);
  if (!check.ok) {
    r.status = CircuitReadStatus::kRefused;
    r.problem = check.problem;
    r.problemKey = check.key;
    return;
  }
  r.status = CircuitReadStatus::kAccepted;
  r.warnings = circuitWarnings(r.input, readings);
}

CircuitReading readText(std::string_view text, CircuitMode mode) {
  CircuitReading r;
  CircuitReadings readings;
  if (!applyCircuitText(text, r.input, readings)) {
    r.status = CircuitReadStatus::kTooLong;
    r.problem = "the file cannot be read to its end (a circuit file holds at most " +
                std::to_string(kMaxCircuitFileChars) + " characters)";
    return r;
  }
  finishReading(r, readings, mode);
  return r;
}

// Maidenhead locator: pairs of field letters (20 x 10 degrees), square
// digits (2 x 1 degrees), subsquare letters (1/12 x 1/24 degree) and
// extended square digits (1/120 x 1/240 degree), longitude first in each pair.
constexpr double kFieldLongDeg = 20.0, kFieldLatDeg = 10.0;
constexpr double kSquareLongDeg = 2.0, kSquareLatDeg = 1.0;
constexpr double kSubsquareLongDeg = 2.0 / 24.0, kSubsquareLatDeg = 1.0 / 24.0;
constexpr double kExtendedLongDeg = 2.0 / 240.0, kExtendedLatDeg = 1.0 / 240.0;
constexpr int kFieldLetters = 18;      // A..R
constexpr int kSubsquareLetters = 24;  // A..X

// The position 0.. of a letter among the first count letters of the alphabet (either case), or -1.
int letterIndex(char ch, int count) {
  const int upper = std::toupper(static_cast<unsigned char>(ch));
  const int index = upper - 'A';
  return (index >= 0 && index < count) ? index : -1;
}

int digitIndex(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : -1; }

}  // namespace

bool applyCircuitText(std::string_view text, CircuitInput& input, CircuitReadings& readings) {
  std::size_t pos = 0;
  long charsRead = 0;
  bool atEnd = false;
  std::string piece;
  do {
    piece.clear();
    while (piece.size() < static_cast<std::size_t>(kLinePieceChars)) {
      if (pos == text.size()) {
        atEnd = true;
        break;
      }
      char ch = text[pos++];
      ++charsRead;
      if (ch == '\r') {
        // CR LF is one line end; a lone CR (old Mac files) is one as well.
        if (pos < text.size() && text[pos] == '\n') {
          ++pos;
          ++charsRead;
        }
        ch = '\n';
      }
      piece += ch;
      if (ch == '\n') break;
    }
    if (charsRead > kMaxCircuitFileChars) return false;
    applyCircuitLine(input, piece.c_str(), readings);
  } while (!atEnd);
  return true;
}

CircuitReading readCircuitFileFor(const std::string& path, CircuitMode mode) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    CircuitReading r;
    r.status = CircuitReadStatus::kCannotOpen;
    r.problem = "the file cannot be opened";
    return r;
  }
  std::string text;
  int ch = 0;
  // One character past the most a circuit file holds tells a longer file.
  while (static_cast<long>(text.size()) <= kMaxCircuitFileChars && (ch = std::getc(in)) != EOF)
    text += static_cast<char>(ch);
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (readError) {
    CircuitReading r;
    r.status = CircuitReadStatus::kReadError;
    r.problem = "the file cannot be read to its end";
    return r;
  }
  return readText(text, mode);
}

CircuitReading readCircuitFile(const std::string& path) {
  return readCircuitFileFor(path, CircuitMode::kAsOutputKey);
}

CircuitReading readCircuitText(std::string_view text) {
  return readText(text, CircuitMode::kAsOutputKey);
}

const std::vector<std::string>& circuitKeyNames() {
  static const std::vector<std::string> names = [] {
    // The order of the keys in the documentation of the circuit file.
    const CircuitKeyId order[] = {
        CircuitKeyId::Day,      CircuitKeyId::Month,    CircuitKeyId::Year,
        CircuitKeyId::Ssn,      CircuitKeyId::TxName,   CircuitKeyId::RxName,
        CircuitKeyId::Lat1,     CircuitKeyId::Long1,    CircuitKeyId::Lat2,
        CircuitKeyId::Long2,    CircuitKeyId::Locator1, CircuitKeyId::Locator2,
        CircuitKeyId::Power,    CircuitKeyId::Gain,     CircuitKeyId::Percent,
        CircuitKeyId::MinAngle, CircuitKeyId::SSignal,  CircuitKeyId::Output,
        CircuitKeyId::NbLat,    CircuitKeyId::NbLong,   CircuitKeyId::Freq01,
        CircuitKeyId::Freq02,   CircuitKeyId::Freq03,   CircuitKeyId::Freq04,
        CircuitKeyId::Freq05,   CircuitKeyId::Freq06,   CircuitKeyId::Freq07,
        CircuitKeyId::Freq08,   CircuitKeyId::Freq09,   CircuitKeyId::Freq10,
        CircuitKeyId::Freq11,
    };
    static_assert(std::size(order) == kCircuitKeyCount);
    std::vector<std::string> all;
    for (const CircuitKeyId id : order) all.push_back(circuitKeyName(id));
    return all;
  }();
  return names;
}

CircuitReading readCircuitKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string text;
  for (const auto& [name, value] : keys) {
    CircuitKeyId id{};
    if (!circuitKeyOfName(name, id)) {
      CircuitReading r;
      r.status = CircuitReadStatus::kRefused;
      std::string accepted;
      for (const std::string& n : circuitKeyNames()) accepted += (accepted.empty() ? "" : ", ") + n;
      r.problem = "unknown key \"" + name + "\": the accepted keys are " + accepted;
      r.problemKey = name;
      return r;
    }
    if (value.find_first_of("\r\n") != std::string::npos) {
      CircuitReading r;
      r.status = CircuitReadStatus::kRefused;
      r.problem = std::string(circuitKeyText(id)) + ": a value must be one line, without a line end";
      r.problemKey = circuitKeyText(id);
      return r;
    }
    text.append(circuitKeyText(id)).append(value).append("\n");
  }
  return readText(text, CircuitMode::kAsOutputKey);
}

bool locatorToDegrees(std::string_view locator, double& latDeg, double& longDeg) {
  const std::size_t n = locator.size();
  if (n != 4 && n != 6 && n != 8) return false;
  const int fieldLong = letterIndex(locator[0], kFieldLetters);
  const int fieldLat = letterIndex(locator[1], kFieldLetters);
  const int squareLong = digitIndex(locator[2]);
  const int squareLat = digitIndex(locator[3]);
  if (fieldLong < 0 || fieldLat < 0 || squareLong < 0 || squareLat < 0) return false;
  double west = -180.0 + fieldLong * kFieldLongDeg + squareLong * kSquareLongDeg;
  double south = -90.0 + fieldLat * kFieldLatDeg + squareLat * kSquareLatDeg;
  double widthDeg = kSquareLongDeg, heightDeg = kSquareLatDeg;
  if (n >= 6) {
    const int subLong = letterIndex(locator[4], kSubsquareLetters);
    const int subLat = letterIndex(locator[5], kSubsquareLetters);
    if (subLong < 0 || subLat < 0) return false;
    west += subLong * kSubsquareLongDeg;
    south += subLat * kSubsquareLatDeg;
    widthDeg = kSubsquareLongDeg;
    heightDeg = kSubsquareLatDeg;
  }
  if (n == 8) {
    const int extLong = digitIndex(locator[6]);
    const int extLat = digitIndex(locator[7]);
    if (extLong < 0 || extLat < 0) return false;
    west += extLong * kExtendedLongDeg;
    south += extLat * kExtendedLatDeg;
    widthDeg = kExtendedLongDeg;
    heightDeg = kExtendedLatDeg;
  }
  // The centre of the square the locator names.
  longDeg = west + widthDeg / 2.0;
  latDeg = south + heightDeg / 2.0;
  return true;
}

double sunspotToFlux(double r) { return 0.728 * r + 63.7 + 0.00089 * r * r; }

double fluxToSunspot(double f) {
  return 4.525515e-06 * std::pow(f, 3.0) + ((1.797429 * f + (-103.7767)) - 0.003384356 * f * f);
}

Circuit completeCircuit(const CircuitInput& in) {
  Circuit c;
  c.day = in.day;
  c.month = in.month;
  c.year = in.year;
  c.rxName = in.rxName;
  c.txName = in.txName;
  c.lat1 = in.lat1;
  c.long1 = in.long1;
  c.lat2 = in.lat2;
  c.long2 = in.long2;
  c.powerKw = in.powerW / kWattsPerKw;
  c.gainDbi = in.gainDbi;
  c.percentOfTime = in.percentOfTime;
  c.minAngleDeg = in.minAngleDeg;
  c.signalUnits = in.signalUnits;
  c.outputMode = in.outputMode;
  c.gridLatCount = in.gridLatCount;
  c.gridLongCount = in.gridLongCount;
  c.freqCount = 1;
  for (int k = 0; k < kMaxUserFrequencies; ++k) {
    c.freqMhz[k + 2] = in.freqMhz[static_cast<std::size_t>(k)];
    if (c.freqMhz[k + 2] != 0.0) c.freqCount = static_cast<std::int16_t>(k + 2);
  }
  if (in.ssnOrMinusFlux < 0.0) {
    c.solarFlux = -in.ssnOrMinusFlux;
    c.sunspotNumber = fluxToSunspot(c.solarFlux);
  } else {
    c.sunspotNumber = in.ssnOrMinusFlux;
    c.solarFlux = sunspotToFlux(c.sunspotNumber);
  }
  return c;
}

}  // namespace ionhop
