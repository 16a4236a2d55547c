#pragma once

#include "PathCorpus.h"
#include "PathMufTarget.h"
#include "coefficients/CoefficientTables.h"

// The F2-layer model's own path MUF for a corpus path, and what of it does
// not depend on the coefficient tables: the model's control points, its
// F-hop distance factor and its E-layer MUF, all from the model's own path
// steps (the short-path pass of the prediction, minimum elevation 3 degrees).
namespace ionhop::coeffs {

// The model combines control point 1 (the midpoint) with the first and the
// last F2 control point: on a one-hop path all three are the midpoint.
inline constexpr int kMostCombinedPoints = 3;
inline constexpr double kCorpusMinElevationDeg = 3.0;

struct ModelPathLayout {
  int month = 1;
  double sunspotNumber = 0.0;
  double fDistanceFactor = 0.0;
  int pointCount = 1;  // distinct control points combined, 1 or 3
  double latDeg[kMostCombinedPoints] = {};
  double longDeg[kMostCombinedPoints] = {};
  double eMufMhz[kPathHours + 1] = {};  // by UTC hour 1..24
};

ModelPathLayout modelPathLayout(const CorpusPath& path);

// The path MUF (MHz) that the model reports for the path at UTC hours 1..24
// with these tables: the short path of the library's predict() (its hourly
// control-point MUFs, their combination and the E-layer floor).
void modelPathMufMhz(const CoefficientTables& tables, const CorpusPath& path,
                     double (&mufMhz)[kPathHours + 1]);

}  // namespace ionhop::coeffs
