#pragma once

// One line of a circuit file applied to the circuit as read: the table of
// keys (the key as written, its lower-case name, how its value is read and
// where it goes) and the value conversions.

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/CircuitReadings.h"
#include "ionhop/Circuit.h"

namespace ionhop {

// Applies one line of the circuit file to the circuit as read, and records
// in readings what was read for every key the line sets. The value of a key
// is the text after the first ']' of the line.
void applyCircuitLine(CircuitInput& input, const char* line, CircuitReadings& readings);

// The key of a lower-case name without brackets ("month", "s-signal",
// "freq01"); false when there is none.
bool circuitKeyOfName(std::string_view name, CircuitKeyId& key);

// The lower-case name of a key ("month" for [Month]).
std::string circuitKeyName(CircuitKeyId key);

// Value conversions; text is what follows the first ']' of the line.
// An integer: sign and digits after white space, saturated far outside 16 bits.
long long parseWideIntValue(const char* text);
// Text after blanks up to the line end, cut to at most fieldBytes bytes at a
// UTF-8 character boundary (a cut never splits a multi-byte character).
std::string parseTextValue(const char* text, std::size_t fieldBytes);

}  // namespace ionhop
