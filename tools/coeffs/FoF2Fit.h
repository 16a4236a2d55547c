#pragma once

#include "MapTargets.h"
#include "ModelForm.h"

// Fit of the packed foF2 tables of one geomagnetic hemisphere and sunspot
// level: base (foF2HourTable with foF2PolarTable) times monthly factor
// (foF2MonthTable) against the circle means, in relative least squares.
//
// The product is bilinear; both factors are fitted together by
// Levenberg-Marquardt steps from a monthly factor of 1. The product leaves one
// scale free (base x k and factor / k give the same foF2), and nearly leaves
// free the trade of an anchor season of the base against the factors of the
// months around it; two weak ties on the monthly factors (to their yearly mean
// in each band, and to 1) take both away. The scale is then chosen for the
// bytes: the base is scaled to each candidate peak up to 254 and rounded, the
// factors refitted to the rounded base and rounded in their turn, and the
// candidate whose rounded product fits best is kept. When no candidate keeps
// all bytes within 1..254, the tie to 1 is tightened and the fit repeated.
namespace ionhop::coeffs {

// The range the fitted bytes are kept in: one step clear of both ends of a
// byte, so that no entry sits at 0 or at 255.
inline constexpr int kByteMin = 1;
inline constexpr int kByteMax = 254;

struct FoF2LevelFit {
  int base[kBaseUnknowns] = {};          // bytes, see hourTableUnknown / polarTableUnknown
  int monthFactor[kMonthUnknowns] = {};  // bytes, see monthTableUnknown
  double rmsRelativeContinuous = 0.0;    // of the real-valued fit, before rounding
  double rmsRelativeRounded = 0.0;       // of the bytes
  double unitTieWeight = 0.0;            // tie of the factors to 1 that the bytes needed
  bool fitsInBytes = false;              // false: no split without saturation was found
  int baseMin = 0, baseMax = 0, monthMin = 0, monthMax = 0;
};

struct FoF2Fit {
  FoF2LevelFit level[kHemispheres][kSolarLevels];
};

// Returns false when a least-squares system is singular.
bool fitFoF2Tables(const FoF2CircleMeans& means, FoF2Fit& fit);

}  // namespace ionhop::coeffs
