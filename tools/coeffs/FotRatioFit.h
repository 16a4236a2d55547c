#pragma once

#include "DecileFactors.h"
#include "ErrorStats.h"
#include "ModelForm.h"

// Fit of fotRatioTable, in hundredths. The FOT is the frequency that the MUF
// exceeds on 90 % of the days of the month; the model takes it from foF2 / ratio
// x 0.96, so the ratio wanted is 0.96 / lower decile factor of foF2. The table's
// form is four time blocks (local 6, 12, 18, 24 h, linear in the rounded local
// hour between them), three season classes, and three latitude classes combined
// by the model's latitude rule: between 40 and 75 degrees linear from class 1
// to class 2, above 75 class 2, and up to 40 degrees (15 at the least)
// r3 + (r3 - r2) L / 40, a line that starts from class 3 and whose slope is
// tied to class 2. The ratio is linear in the entries, so each season class
// is one least-squares problem (relative misfit) against the factors of the
// matching decile season at every local hour, at the tabulated latitudes
// 0, 5, ..., 90 degrees and all three solar-activity classes (the model's
// ratio has no sunspot dependence).
namespace ionhop::coeffs {

// Misfit of the rounded table against 0.96 / lower decile factor, by season
// class (index c - 1) and solar-activity class, and over all samples.
struct FotRatioResiduals {
  ErrorStats byClass[kSeasonClasses][kDecileSolarClasses];
  ErrorStats all;
};

struct FotRatioFit {
  int entries[kFotUnknowns] = {};  // see fotRatioUnknown
  double rmsRelativeContinuous = 0.0;
  FotRatioResiduals residuals;
};

// The decile season that matches season class c (1 summer, 2 equinox, 3 winter).
int decileSeasonOfClass(int seasonClass);

// The ratio wanted: 0.96 / lower decile factor.
double wantedFotRatio(double lowerDecileFactor);

// Returns false when the least-squares system is singular.
bool fitFotRatioTable(const DecileFactors& factors, FotRatioFit& fit);

}  // namespace ionhop::coeffs
