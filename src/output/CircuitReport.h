#pragma once

#include <string>

#include "state/PassState.h"

namespace ionhop {

// Appends both report sections of the current pass (field strength, then
// modes and elevation angles).
void writeCircuitReport(PassState& s, std::string& out);

// Text of one report cell: section 0 signal, section 1 mode and elevation.
std::string formatReportCell(const PassState& s, int section, int k, int h);

}  // namespace ionhop
