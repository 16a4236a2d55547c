#pragma once

#include <string>

#include "FoF2Fit.h"
#include "FotRatioFit.h"
#include "M3000Fit.h"
#include "coefficients/CoefficientTables.h"

namespace ionhop::coeffs {

// The six tables of the coefficient file from the three fits: the foF2 bytes of
// the northern and southern geomagnetic hemispheres packed into one word.
CoefficientTables assembleTables(const FoF2Fit& foF2, const M3000Fit& m3000,
                                 const FotRatioFit& fotRatio);

// The file text: the six tables one after another in file order (the first
// index of each file nesting outermost), one innermost run to a line, a blank
// line between tables.
std::string coefficientFileText(const CoefficientTables& tables);

}  // namespace ionhop::coeffs
