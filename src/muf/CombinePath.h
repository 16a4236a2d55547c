#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 10 of a path pass: the path's MUF, FOT and upper limit of every hour,
// each the least of control points 1, f2CpFirst and f2CpLast, raised to the
// E-layer MUF of the hour. The control-point tables stay as they are.
//   reads:  cp.f2CpFirst, cp.f2CpLast, hours.cpMufMhz, hours.cpFotMhz,
//           hours.cpUpperLimitMhz ([control point][1..24], MHz),
//           hours.eMufMhz[1..24] (MHz)
//   writes: hours.mufMhz, hours.fotMhz, hours.upperLimitMhz ([1..24], MHz)
void combinePath(PassState& s);

}  // namespace ionhop
