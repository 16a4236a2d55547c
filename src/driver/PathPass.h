#pragma once

#include <string>

#include "state/PassState.h"

namespace ionhop {

// One path pass for s.pathSelector: every computing step in its fixed order,
// then the output of the pass (map record or report sections) appended to out.
void runPathPass(PassState& s, bool mapMode, std::string& out);

}  // namespace ionhop
