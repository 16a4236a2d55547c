#pragma once

#include <string>
#include <vector>

#include "PathMufFit.h"
#include "coefficients/CoefficientTables.h"

// How well the model's own path MUF (ModelPathMuf.h, the model's code) with
// a coefficient file agrees with the maps' path MUF (PathMufTarget.h) on the
// held-out paths of the corpus, every hour of each: the median, 90th
// percentile and worst |model / target - 1|, and the mean of model / target
// - 1 (the bias), per class of path and overall.
namespace ionhop::coeffs {

// Paths up to 10,000 km by the |geomagnetic latitude| of their midpoint (the
// model's dipole): equatorial below 20 degrees, polar from 60, mid-latitude
// between; longer paths form a class of their own.
enum PathClass { kMidLatitudeClass, kEquatorialClass, kPolarClass, kLongPathClass, kAllPaths };
inline constexpr int kPathClasses = kAllPaths + 1;
inline constexpr double kLongClassFromKm = 10000.0;
inline constexpr double kEquatorialClassBelowDeg = 20.0;
inline constexpr double kPolarClassFromDeg = 60.0;

PathClass pathClassOf(const PreparedPath& p);
const char* pathClassName(int pathClass);

struct PathAgreement {
  long hours = 0;
  double medianAbs = 0.0;
  double p90Abs = 0.0;
  double worstAbs = 0.0;
  double bias = 0.0;
};

struct PathAgreementByClass {
  PathAgreement byClass[kPathClasses];
};

PathAgreementByClass heldOutAgreement(const CoefficientTables& tables,
                                      const std::vector<PreparedPath>& paths);

std::string pathAgreementText(const char* title, const PathAgreementByClass& a);

}  // namespace ionhop::coeffs
