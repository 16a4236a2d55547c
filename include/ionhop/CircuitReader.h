#pragma once

// Reading a circuit from the keyed text of a circuit file, from key/value
// pairs (keyword arguments, query parameters) and checking it against the
// accepted values. Every front end reads and checks through these, so a
// value is refused with the same words wherever it comes from.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ionhop/Circuit.h"
#include "ionhop/Export.h"

namespace ionhop {

// How a reading ended.
enum class CircuitReadStatus {
  kAccepted,   // read to its end and every value accepted
  kRefused,    // read, but a value is outside what the model accepts (problem says which)
  kCannotOpen, // the file could not be opened
  kReadError,  // the file opened but could not be read to its end
  kTooLong,    // more than kMaxCircuitFileChars characters
};

// A circuit file is a few dozen short lines; one longer than this is taken
// for something that is not a circuit file (a device that never ends).
inline constexpr long kMaxCircuitFileChars = 1048576;

// A refused circuit in parts, from which every front end builds its answer
// (the command line prints problem, the server and Python name the key, the
// value and what is accepted) without reading the message again.
struct CircuitRefusal {
  // The key as a circuit file writes it ("[Month]"); for an unknown key, the
  // name as given; empty when the refusal is about no one key (the two sites).
  std::string key;
  // The key's lower-case name, as readCircuitKeys takes it ("month", "nb-lat");
  // empty when the refusal is about no one key or the key is unknown.
  std::string name;
  // The value as the message shows it: the number as read ("13"), the text
  // ("\"abc\" (no number, read as 0)"), how a default came about ("no [Power]
  // line (default 0)"); for an unknown key the value given with it; for the
  // two sites both of them.
  std::string value;
  // What is accepted: the words after the value ("the month must be a whole
  // number from 1 to 12"); for an unknown key the accepted names, comma-separated.
  std::string accepted;
  bool unknownKey = false;  // the key is none of the circuit's (readCircuitKeys only)
};

// The outcome of reading a circuit.
struct CircuitReading {
  CircuitReadStatus status = CircuitReadStatus::kAccepted;
  CircuitInput input;     // the values as read (defaults where a key was not given)
  Circuit circuit;        // completeCircuit(input); meaningful when accepted
  // When refused: one line, no newline, naming the key as written, the value
  // read and what is accepted (e.g. "[Month] 13: the month must be a whole
  // number from 1 to 12"); the same words from every reader. When the file
  // could not be opened or read, what went wrong. Empty when accepted.
  std::string problem;
  // When refused (kRefused): the problem in parts.
  CircuitRefusal refusal;
  // Lines that do not refuse the circuit but say what was ignored or assumed,
  // each without the "FILE: warning: " prefix and without a newline.
  std::vector<std::string> warnings;

  bool accepted() const { return status == CircuitReadStatus::kAccepted; }
};

// Reads the circuit file at path and checks it. A key is found anywhere in
// a line, its value is the text after the line's first ']'; a line ends at
// LF, CR LF or a lone CR and is applied in pieces of 79 characters; the last
// line of a key wins. A latitude or longitude may carry a hemisphere letter
// (51.5N, 0.12 W); [Locator1] / [Locator2] set a site to the centre of a
// Maidenhead square. Text after a number is ignored with a warning. The
// accepted values and every message: docs/input-checks.md.
IONHOP_API CircuitReading readCircuitFile(const std::string& path);

// Which mode a reading is checked for (a map needs its grid, one prediction
// does not): the mode [Output] selects, or the mode an option of the front end
// sets whatever [Output] says (the command line's --format).
enum class CircuitMode {
  kAsOutputKey,  // map mode when [Output] says "Map", else Normal
  kMap,          // map mode whatever [Output] says (the circuit's outputMode is then "Map")
  kNormal,       // one prediction whatever [Output] says (outputMode "Normal" when it said "Map")
};

// readCircuitFile, checked for the given mode; reading.input keeps [Output]
// as given, reading.circuit has the mode's outputMode.
IONHOP_API CircuitReading readCircuitFileFor(const std::string& path, CircuitMode mode);

// Reads the text of a circuit file (the body of a request, a string) and checks it.
IONHOP_API CircuitReading readCircuitText(std::string_view text);

// Reads a circuit from (key, value) pairs whose keys are the circuit file's
// keys in lower case without brackets ("month", "lat1", "s-signal",
// "freq01", "locator1", ...), each value the text that would follow the key's
// "]" in a file. A key that is not one of these is refused (refusal.unknownKey),
// naming it and listing the accepted keys; every name is checked before any
// value. The pairs are then applied in order, as lines.
IONHOP_API CircuitReading readCircuitKeys(
    const std::vector<std::pair<std::string, std::string>>& keys);

// The accepted lower-case key names of readCircuitKeys, in circuit-file order.
IONHOP_API const std::vector<std::string>& circuitKeyNames();

// Latitude and longitude (degrees) of the centre of a Maidenhead locator of
// 4, 6 or 8 characters ("JO01", "IO91wm", "FN31pr45"); false when malformed.
IONHOP_API bool locatorToDegrees(std::string_view locator, double& latDeg, double& longDeg);

}  // namespace ionhop
