#pragma once

#include "MapTargets.h"
#include "ModelForm.h"

// Fit of m3000HourTable and m3000NoonTable, in hundredths: the model's
// M(3000)F2 is linear in their entries, so one weighted least-squares problem
// (relative misfit) against the longitude means of the maps at every local
// hour, month, geographic latitude and both sunspot levels gives them. The
// hour table is then rounded, the noon table refitted to the rounded hour
// table and rounded in its turn.
namespace ionhop::coeffs {

struct M3000Fit {
  int entries[kM3000Unknowns] = {};  // see m3000HourUnknown / m3000NoonUnknown
  double rmsRelativeContinuous = 0.0;
  double rmsRelativeRounded = 0.0;
};

// Returns false when the least-squares system is singular.
bool fitM3000Tables(const M3000LatitudeMeans& means, M3000Fit& fit);

}  // namespace ionhop::coeffs
