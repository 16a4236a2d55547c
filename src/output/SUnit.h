#pragma once

#include <cstdint>

namespace ionhop {

// One character for a field strength (dB above 1 uV/m) on the S-unit scale,
// one S-unit per 6 dB: ' ' below -40, '0'..'9', '+' from 38 up.
char sUnitChar(std::int16_t fieldDb);

}  // namespace ionhop
