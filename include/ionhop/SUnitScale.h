#pragma once

// The S-unit scale of field strengths as the map file and the report draw it,
// for front ends that show it (the page's colours and labels).

#include <string>

#include "ionhop/Export.h"

namespace ionhop {

// The scale as JSON (GET /api/v1/keys, "sUnitScale"):
// {"noSignalBelowDb": -40, "sUnits": [{"label": "S0", "fromDb": -40}, ...,
// {"label": "S9+", "fromDb": 38}]}: field strengths in whole dB above 1 uV/m;
// each S-unit runs from its fromDb up to the next one's, S9+ has no top, and
// below noSignalBelowDb there is no signal (the map file's characters ' ',
// '0'..'9', '+').
IONHOP_API std::string sUnitScaleJson();

}  // namespace ionhop
