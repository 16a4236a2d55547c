#pragma once

#include <cstdint>

#include "ionhop/Prediction.h"

namespace ionhop {

// The S-unit scale of field strengths, dB above 1 uV/m: one S-unit per 6 dB,
// nothing below kNoSignalBelowDb, S0 from there, S9+ (the top class) from
// kSUnitTopClassFromDb up.
inline constexpr std::int16_t kSUnitTopClassFromDb = 38;

// One character for a field strength (dB above 1 uV/m) on the S-unit scale:
// ' ' below -40, '0'..'9', '+' from 38 up.
char sUnitChar(std::int16_t fieldDb);

}  // namespace ionhop
