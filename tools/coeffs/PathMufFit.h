#pragma once

#include <string>
#include <vector>

#include "FoF2Fit.h"
#include "M3000Fit.h"
#include "ModelPathMuf.h"
#include "PathCorpus.h"

// Fit of the foF2 tables (foF2HourTable, foF2PolarTable, foF2MonthTable) to
// the path MUF of the maps: least squares of log(model path MUF / target path
// MUF) over the training paths of the corpus at all 24 hours, with hours
// misfit by more than 10 % down-weighted (Huber).
//
// The model's control-point MUF is 0.5 fH + foF2 moved towards 1.1 foF2 M by
// the hop's distance factor, with foF2 a base (foF2HourTable,
// foF2PolarTable) times a monthly factor (foF2MonthTable), each interpolated
// linearly between the sunspot levels 0 and 100. So each hour's MUF is
// bilinear in the tables, and Gauss-Newton steps from the map-mean fit
// converge in a few steps. A step linearises the path's active branch: the
// combined control point with the lowest MUF; hours whose MUF is the E-layer
// floor give no row. A tie of every byte to its map-mean value takes away
// the free scale between base and factor and keeps foF2 near the maps'
// longitude means where the paths do not ask otherwise.
//
// M(3000)F2 stays that of the map-mean fit: the model also takes its
// reflection height from it, and the path MUF alone cannot tell foF2 from M
// apart except by trading one for the other against the model's distance
// factor (short hops want a higher foF2, long hops the product foF2 x M).
// After the steps the scale of each hemisphere and level is chosen so that
// base and factor fit in bytes, and both are rounded.
namespace ionhop::coeffs {

inline constexpr int kPathFitIterations = 6;

// One corpus path prepared for the fit: the model's layout (independent of
// the tables) and the target's MUF at each hour.
struct PreparedPath {
  CorpusPath path;
  ModelPathLayout layout;
  double targetMufMhz[kPathHours + 1] = {};
};

std::vector<PreparedPath> preparePaths(const std::vector<CorpusPath>& corpus,
                                       const CcirMaps& maps, const ModipGrid& modip);

struct PathMufFit {
  FoF2Fit foF2;
  M3000Fit m3000;
  // rms of log(model / target) over the training rows with an F2 branch,
  // before the first step and after each (real-valued tables).
  std::vector<double> rmsLogByIteration;
  double rmsLogRounded = 0.0;  // of the rounded tables, same rows
  int trainingRows = 0;
};

// Starts from the map-mean fit and fits on the paths not held out; the
// M(3000)F2 entries of the result are those of startM3000.
// Returns false when a step's system is singular.
bool fitPathMufTables(const std::vector<PreparedPath>& paths, const FoF2Fit& startFoF2,
                      const M3000Fit& startM3000, int iterations, PathMufFit& fit);

// The fit's own evaluation of the model's path MUF from real-valued table
// entries (ModelForm weights), for the tables of a fit: with whole-numbered
// entries it is the model's own path MUF to rounding.
void fittedPathMufMhz(const PreparedPath& p, const FoF2Fit& foF2, const M3000Fit& m3000,
                      double (&mufMhz)[kPathHours + 1]);

std::string pathFitText(const PathMufFit& fit);

}  // namespace ionhop::coeffs
