#include "PathMufReport.h"

#include <algorithm>
#include <cmath>

#include "ReportText.h"
#include "muf/F2LayerParams.h"

namespace ionhop::coeffs {

namespace {

constexpr double kNinetiethPercentile = 0.9;

// The value below which the share q of the sorted values lies (nearest rank).
double quantileOfSorted(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0.0;
  const std::size_t rank = static_cast<std::size_t>(std::ceil(q * sorted.size()));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

PathAgreement agreementOf(std::vector<double>& relative) {
  PathAgreement a;
  a.hours = static_cast<long>(relative.size());
  if (relative.empty()) return a;
  double sum = 0.0;
  for (const double r : relative) sum = sum + r;
  a.bias = sum / relative.size();
  std::vector<double> magnitude(relative.size());
  for (std::size_t k = 0; k < relative.size(); ++k) magnitude[k] = std::fabs(relative[k]);
  std::sort(magnitude.begin(), magnitude.end());
  a.medianAbs = quantileOfSorted(magnitude, 0.5);
  a.p90Abs = quantileOfSorted(magnitude, kNinetiethPercentile);
  a.worstAbs = magnitude.back();
  return a;
}

}  // namespace

PathClass pathClassOf(const PreparedPath& p) {
  if (p.path.lengthKm > kLongClassFromKm) return kLongPathClass;
  const double g =
      std::fabs(geomagneticLatitudeDeg(p.layout.latDeg[0], p.layout.longDeg[0]));
  if (g < kEquatorialClassBelowDeg) return kEquatorialClass;
  if (g >= kPolarClassFromDeg) return kPolarClass;
  return kMidLatitudeClass;
}

const char* pathClassName(int pathClass) {
  static const char* const kNames[kPathClasses] = {"mid-latitude", "equatorial", "polar",
                                                   "over 10,000 km", "all"};
  return kNames[pathClass];
}

PathAgreementByClass heldOutAgreement(const CoefficientTables& tables,
                                      const std::vector<PreparedPath>& paths) {
  std::vector<double> relative[kPathClasses];
  for (const PreparedPath& p : paths) {
    if (!p.path.heldOut) continue;
    double muf[kPathHours + 1];
    modelPathMufMhz(tables, p.path, muf);
    const int c = pathClassOf(p);
    for (int h = 1; h <= kPathHours; ++h) {
      const double r = muf[h] / p.targetMufMhz[h] - 1.0;
      relative[c].push_back(r);
      relative[kAllPaths].push_back(r);
    }
  }
  PathAgreementByClass a;
  for (int c = 0; c < kPathClasses; ++c) a.byClass[c] = agreementOf(relative[c]);
  return a;
}

std::string pathAgreementText(const char* title, const PathAgreementByClass& a) {
  std::string text;
  appendf(text, "%s\n", title);
  text += "  class             hours   median |d|  90th pct |d|  worst |d|   bias\n";
  for (int c = 0; c < kPathClasses; ++c) {
    const PathAgreement& s = a.byClass[c];
    appendf(text, "  %-15s %7ld   %7.2f %%   %8.2f %%   %7.1f %%  %+6.2f %%\n",
            pathClassName(c), s.hours, s.medianAbs * kPercent, s.p90Abs * kPercent,
            s.worstAbs * kPercent, s.bias * kPercent);
  }
  return text;
}

}  // namespace ionhop::coeffs
