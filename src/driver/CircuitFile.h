#pragma once

#include <string>

#include "driver/CircuitReadings.h"
#include "state/Circuit.h"

namespace ionhop {

// Applies one line of the circuit file to the circuit. When readings is
// given, every key the line sets also records there what was read for it.
void applyCircuitLine(Circuit& circuit, const char* line, CircuitReadings* readings = nullptr);

// Value conversions; text is what follows the first ']' of the line.
std::int16_t parseIntValue(const char* text);
// The same integer before it is narrowed to 16 bits (for range checks).
long long parseWideIntValue(const char* text);
double parseRealValue(const char* text);
std::string parseTextValue(const char* text, std::size_t fieldChars);

double sunspotToFlux(double r);
double fluxToSunspot(double f);

}  // namespace ionhop
