#include "driver/PathPass.h"

#include "fieldstrength/AbsorptionLuf.h"
#include "fieldstrength/FieldStrength.h"
#include "geometry/AbsorptionGeometry.h"
#include "geometry/Azimuths.h"
#include "geometry/ControlPointLayout.h"
#include "geometry/PathAndHops.h"
#include "muf/CombinePath.h"
#include "muf/EMuf.h"
#include "muf/HourlyMuf.h"
#include "muf/UpperLimit.h"
#include "pathmuf/CcirPathMuf.h"

namespace ionhop {

void computePathPass(PassState& s) {
  computePathAndHops(s);
  computeAbsorptionGeometry(s);
  computeAzimuths(s);
  computeControlPoints(s);

  computeHourlyMuf(s);
  for (int k = 1; k <= s.cp.f2CpLast; ++k) computeUpperLimit(s, k);

  computeEMuf(s);
  computeAbsorptionLuf(s);
  applyLufDecay(s);
  combinePath(s);
  if (s.circuit.method != PathMethod::kDefined) applyCcirPathMuf(s);

  computeFieldPathTerms(s);
  computeFieldStrength(s);
}

}  // namespace ionhop
