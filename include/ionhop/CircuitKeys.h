#pragma once

// The keys of a circuit, as one table: the circuit file's keys, which are
// also the query parameters of the server, the keywords of Python (with '_'
// for '-') and the fields of the page's form. Every front end and every
// document that lists the keys iterates this table; none keeps a list of its own.
//
// How to add a circuit key (one row):
//  1. The field in CircuitInput (ionhop/Circuit.h), documented with its unit
//     and meaning. The model reads it in Circuit, whose base it is; a value
//     the model derives from it is a field of Circuit's own, computed by
//     completeCircuit (src/driver/Circuit.cpp) and nowhere else.
//  2. A row of the reader's key table (src/driver/CircuitFile.cpp, kKeyRows):
//     the key as written ("[Bandwidth]"), how its value is read (whole
//     number, number, text, ...), the field, the unit in messages, where the
//     JSON documents' "asRead" object holds it ("" for none: a new key stays
//     out of the defined documents) and its place in the listing; the name
//     ("bandwidth") is the key in lower case without brackets. Its
//     CircuitKeyId (src/driver/CircuitReadings.h) is the row's position.
//  3. Its accepted values: a row of the rules table (src/driver/CircuitCheck.cpp,
//     circuitRules) with the range and the words that say what is accepted;
//     the reader refuses a value outside in the same words everywhere.
// Nothing else: readCircuitKeys, the server's query parameters, Python's
// keywords, ionhop.Circuit's attributes (a row of kCircuitFields in
// src/python/PyCircuit.cpp may give one a docstring of its own) and
// Circuit.keys(), the page's form (a field whose id is the name),
// /api/v1/keys and the "asRead" object all come from the table. A new key
// must never change a defined output: a value at its default writes nothing new.

#include <string>
#include <variant>
#include <vector>

#include "ionhop/Circuit.h"
#include "ionhop/Export.h"

namespace ionhop {

// How a key's value is read.
enum class CircuitKeyKind {
  kWholeNumber,  // sign and digits, 16 bits ([Month], [Percent], [Nb-Lat])
  kNumber,       // a real number ([SSN], [Power], [Gain], [MinAngle])
  kLatitude,     // a real number, degrees north; N or S after it for the hemisphere
  kLongitude,    // a real number, degrees east; E or W after it for the hemisphere
  kFrequency,    // a real number of MHz, one of the user frequencies [Freq01]..[Freq11]
  kText,         // the rest of the line, cut to its field ([TXName], [S-Signal], [Output])
  kLocator,      // a Maidenhead locator that sets a site's latitude and longitude
  kChoice,       // one of a list of names, any case ([TXAntenna], [Ground])
};

// One key of the circuit.
struct CircuitKey {
  std::string fileKey;  // as a circuit file writes it: "[Month]"
  std::string name;     // lower case without brackets: "month", "s-signal", "freq01"
  CircuitKeyKind kind = CircuitKeyKind::kNumber;
  std::string unit;     // of its value: "W", "dBi", "degrees", "MHz"; "" for none
  // Where the JSON documents' "asRead" object holds the value: a member
  // ("month"), a member of a member ("site1.latDeg"), or an array that holds
  // one item per key of that path ("frequenciesMhz[]"); "" when it holds none.
  std::string asReadJson;
  int frequencyIndex = -1;  // kFrequency: 0 for [Freq01] .. 10 for [Freq11]; else -1
  // The names the key takes, as the reader spells them, in the library's
  // order: every value of a choice key ([TXAntenna], [Ground], [Method]); the
  // presets of [Mode]; the man-made noise environments of [Noise] (which
  // also takes a level in dBW/Hz). Empty for every other key.
  std::vector<std::string> choices;
  // The name of choices taken when the key is not given ("" when choices is empty).
  std::string defaultChoice;
  // True for a key that changes only what is received at site 2 (the noise,
  // the SNR, the reliability, the receiving antenna's gain: [Noise], [Mode],
  // [RequiredSNR], [Bandwidth], [RequiredReliability], [RXGain], [RXAntenna],
  // [RXHeight], [RXBeam]), never the field strength, the MUF, FOT or LUF.
  bool receptionOnly = false;
};

// Every key, in the order of the circuit file's documentation (day, month,
// year, ssn, txname, rxname, lat1, ..., freq11), the order of circuitKeyNames().
IONHOP_API const std::vector<CircuitKey>& circuitKeys();

// The key of a name ("month"); nullptr when the name is none of them.
IONHOP_API const CircuitKey* findCircuitKey(const std::string& name);

// The value a circuit as read holds for a key, as its kind holds it: a whole
// number, a real number or a text; none (std::monostate) for a locator, which
// sets the coordinates and holds nothing of its own.
using CircuitKeyValue = std::variant<std::monostate, long long, double, std::string>;
IONHOP_API CircuitKeyValue circuitKeyValue(const CircuitInput& input, const CircuitKey& key);

// The value as the text that, given for the key (readCircuitKeys, a line of a
// circuit file), reads back to the same value: whole numbers in decimal, real
// numbers as their shortest exact text, texts as they are; "" for a locator.
IONHOP_API std::string circuitKeyValueText(const CircuitInput& input, const CircuitKey& key);

// The table as JSON, for the page and other clients (GET /api/v1/keys): an
// array of {"name", "key", "kind", "unit"} in the order of circuitKeys(),
// kind one of "wholeNumber", "number", "latitude", "longitude", "frequency",
// "text", "locator", "choice"; a key with names to choose from also has
// "choices" (an array of names) and "default" (the name taken when not given);
// a key that changes only the reception has "receptionOnly": true.
IONHOP_API std::string circuitKeysJson();

// The [Mode] presets as JSON, for clients that offer them (GET /api/v1/keys):
// an array of {"name", "bandwidthHz", "requiredSnrDbHz"} in the order of
// modePresets() (ionhop/Reliability.h), the SNR in dB-Hz as the preset sets it.
IONHOP_API std::string modePresetsJson();

}  // namespace ionhop
