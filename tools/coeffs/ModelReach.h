#pragma once

#include <string>

#include "coefficients/CoefficientTables.h"

// Whether a set of tables keeps foF2 and M(3000)F2 above 0 wherever the
// model can take them: every month and local hour, geomagnetic latitude
// (foF2) or geographic latitude (M(3000)F2) from pole to pole in steps of
// 0.25 degree, and the lowest and highest sunspot number a circuit may give
// (both quantities are linear in the sunspot number, so the two ends
// bound it).
namespace ionhop::coeffs {

// An empty string when both stay above 0, else a one-line message naming
// the quantity, the least value and where it is reached.
std::string nonPositiveF2Values(const CoefficientTables& tables);

}  // namespace ionhop::coeffs
