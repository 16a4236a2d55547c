#include "PathMufFit.h"

#include <algorithm>
#include <cmath>

#include "ModelForm.h"
#include "NormalEquations.h"
#include "ReportText.h"
#include "muf/F2LayerParams.h"

namespace ionhop::coeffs {

namespace {

// Unknowns: per geomagnetic hemisphere the base and the monthly factor of
// both levels, one block per hemisphere, so that the normal matrix's rows of
// the two hemispheres do not overlap.
constexpr int kHemisphereBlock = kSolarLevels * (kBaseUnknowns + kMonthUnknowns);
constexpr int kPathUnknowns = kHemispheres * kHemisphereBlock;

int baseIndex(int hemisphere, int level, int unknown) {
  return hemisphere * kHemisphereBlock + level * kBaseUnknowns + unknown;
}
int monthIndex(int hemisphere, int level, int unknown) {
  return hemisphere * kHemisphereBlock + kSolarLevels * kBaseUnknowns + level * kMonthUnknowns +
         unknown;
}

constexpr double kKhzToMhz = 0.001;
constexpr double kHundredths = 0.01;
// The position between the tables' sunspot levels (0 and 100) as the model
// forms it: sunspot number x 0.01.
constexpr double kLevelPerSunspotNumber = 0.01;

// Weight of each byte's tie to its map-mean value, in rows of unit weight in
// log(MUF) per unknown: a tie row is the byte's relative change, weighted
// by this share of the training rows per unknown (some 105 rows with the
// tool's corpus), so the balance does not depend on the corpus's size.
// Weaker ties buy almost nothing on the held-out paths and let foF2 drift
// from the maps' longitude means (see docs/coefficients.md).
constexpr double kTieShare = 1.5;

// Hours whose log misfit is beyond this are down-weighted (Huber): they are
// hours the model's form cannot follow (its midpoint in the night of a long
// path, a dip equator far from the dipole's), and at full weight they pull
// every other hour of their tables off.
constexpr double kRobustLogMisfit = 0.1;

double robustWeight(double logMisfit) {
  const double a = std::fabs(logMisfit);
  return a > kRobustLogMisfit ? kRobustLogMisfit / a : 1.0;
}

constexpr int kMostBaseTerms = 8;
constexpr int kMonthTerms = 2;
constexpr int kM3000Terms = 4;
constexpr int kMostRowTerms = kSolarLevels * (kMostBaseTerms + kMonthTerms);

// One control point of a path at one hour, as the model's tables see it:
// the foF2 terms and the M(3000)F2 (held at the map-mean fit).
struct PointHour {
  int hemisphere = 0;
  int baseCount = 0;
  LinearTerm base[kMostBaseTerms];
  LinearTerm month[kMonthTerms];
  double m3000F2 = 0.0;
  double gyroMhz = 0.0;
};

PointHour pointHourOf(const ModelPathLayout& layout, int point, int utcHour, double gyroMhz,
                      const double* m3000Entries) {
  PointHour p;
  const double latDeg = layout.latDeg[point];
  const double longDeg = layout.longDeg[point];
  const double g = geomagneticLatitudeDeg(latDeg, longDeg);
  const int H = localHour(utcHour, longDeg);
  p.hemisphere = g < 0.0 ? 1 : 0;
  const int hemisphereMonth =
      p.hemisphere == 0 ? layout.month : (layout.month + 5) % kMonths + 1;
  p.baseCount = foF2BaseTerms(H, hemisphereMonth, std::fabs(g), p.base);
  foF2MonthTerms(hemisphereMonth, std::fabs(g), p.month);
  const double x = layout.sunspotNumber * kLevelPerSunspotNumber;
  double hundredths = 0.0;
  for (int level = 0; level < kSolarLevels; ++level) {
    LinearTerm terms[kM3000Terms];
    m3000Terms(H, level + 1, layout.month, latDeg, terms);
    const double levelValue = sumTerms(terms, kM3000Terms, m3000Entries);
    hundredths = hundredths + (level == 0 ? 1.0 - x : x) * levelValue;
  }
  p.m3000F2 = hundredths * kHundredths;
  p.gyroMhz = gyroMhz;
  return p;
}

// The real-valued entries of the foF2 tables in the fit's order.
std::vector<double> unknownsOf(const FoF2Fit& foF2) {
  std::vector<double> x(kPathUnknowns, 0.0);
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const FoF2LevelFit& f = foF2.level[h][level];
      for (int u = 0; u < kBaseUnknowns; ++u) x[baseIndex(h, level, u)] = f.base[u];
      for (int u = 0; u < kMonthUnknowns; ++u) x[monthIndex(h, level, u)] = f.monthFactor[u];
    }
  return x;
}

// The control-point MUF, as the model forms it, and with `row` its gradient
// in the unknowns (the terms' count returned in rowCount).
double pointMufMhz(const PointHour& p, double x, double fd, const std::vector<double>& u,
                   LinearTerm* row, int* rowCount) {
  const double levelWeight[kSolarLevels] = {1.0 - x, x};
  double base[kSolarLevels], month[kSolarLevels];
  double foF2Khz = 0.0;
  for (int level = 0; level < kSolarLevels; ++level) {
    base[level] = 0.0;
    for (int k = 0; k < p.baseCount; ++k)
      base[level] = base[level] +
                    p.base[k].weight * u[baseIndex(p.hemisphere, level, p.base[k].unknown)];
    month[level] = 0.0;
    for (int k = 0; k < kMonthTerms; ++k)
      month[level] = month[level] +
                     p.month[k].weight * u[monthIndex(p.hemisphere, level, p.month[k].unknown)];
    foF2Khz = foF2Khz + levelWeight[level] * base[level] * month[level];
  }
  const double foF2 = foF2Khz * kKhzToMhz;
  const double muf = hopMufMhz(foF2, p.m3000F2, p.gyroMhz, fd);
  if (row == nullptr) return muf;

  // d muf / d foF2 (kHz) times d foF2 / d entry.
  const double byFoF2 = (1.0 + (kLongHopFactor * p.m3000F2 - 1.0) * fd) * kKhzToMhz;
  int n = 0;
  for (int level = 0; level < kSolarLevels; ++level) {
    const double w = levelWeight[level] * byFoF2;
    for (int k = 0; k < p.baseCount; ++k)
      row[n++] = {baseIndex(p.hemisphere, level, p.base[k].unknown),
                  w * month[level] * p.base[k].weight};
    for (int k = 0; k < kMonthTerms; ++k)
      row[n++] = {monthIndex(p.hemisphere, level, p.month[k].unknown),
                  w * base[level] * p.month[k].weight};
  }
  *rowCount = n;
  return muf;
}

// The path's combined control points at every hour.
struct PathHours {
  PointHour point[kMostCombinedPoints][kPathHours + 1];
};

void pathHoursOf(const PreparedPath& p, const M3000Fit& m3000, PathHours& hours) {
  // The model's gyro term depends on the place alone, on no table entry.
  static const CoefficientTables kNoTables{};
  double m3000Entries[kM3000Unknowns];
  for (int k = 0; k < kM3000Unknowns; ++k) m3000Entries[k] = m3000.entries[k];
  for (int c = 0; c < p.layout.pointCount; ++c) {
    const double gyro = f2PlaceTermsAt(kNoTables, p.layout.month, p.layout.sunspotNumber,
                                       p.layout.latDeg[c], p.layout.longDeg[c])
                            .gyroFreqMhz;
    for (int h = 1; h <= kPathHours; ++h)
      hours.point[c][h] = pointHourOf(p.layout, c, h, gyro, m3000Entries);
  }
}

// The path MUF at one hour: the least of the combined control points, raised
// to the E-layer MUF. With `row`, the gradient of the active control point
// (rowCount 0 when the E-layer floor is active).
double pathMufMhz(const PreparedPath& p, const PathHours& hours, int h,
                  const std::vector<double>& u, LinearTerm* row, int* rowCount) {
  const double x = p.layout.sunspotNumber * kLevelPerSunspotNumber;
  const double fd = p.layout.fDistanceFactor;
  int active = 0;
  double least = 0.0;
  for (int c = 0; c < p.layout.pointCount; ++c) {
    const double muf = pointMufMhz(hours.point[c][h], x, fd, u, nullptr, nullptr);
    if (c == 0 || muf < least) {
      least = muf;
      active = c;
    }
  }
  if (least < p.layout.eMufMhz[h]) {
    if (rowCount != nullptr) *rowCount = 0;
    return p.layout.eMufMhz[h];
  }
  if (row != nullptr) pointMufMhz(hours.point[active][h], x, fd, u, row, rowCount);
  return least;
}

// rms of log(model / target) over the training hours with an F2 branch.
double rmsLogOver(const std::vector<PreparedPath>& paths, const std::vector<PathHours>& hours,
                  const std::vector<double>& u) {
  double sum = 0.0;
  long count = 0;
  LinearTerm row[kMostRowTerms];
  for (std::size_t n = 0; n < paths.size(); ++n) {
    if (paths[n].path.heldOut) continue;
    for (int h = 1; h <= kPathHours; ++h) {
      int rowCount = 0;
      const double muf = pathMufMhz(paths[n], hours[n], h, u, row, &rowCount);
      if (rowCount == 0) continue;
      const double r = std::log(muf / paths[n].targetMufMhz[h]);
      sum = sum + r * r;
      ++count;
    }
  }
  return count > 0 ? std::sqrt(sum / count) : 0.0;
}

int roundedClamped(double v) {
  return std::min(kByteMax, std::max(kByteMin, static_cast<int>(std::lround(v))));
}

// The real-valued foF2 entries into bytes: base and factor of each
// hemisphere and level rescaled (their product unchanged) so that the base
// peaks at 254 when the factor then stays within a byte, then rounded.
void roundIntoFit(const std::vector<double>& u, const FoF2Fit& start, FoF2Fit& foF2) {
  foF2 = start;
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      double baseMax = 0.0, monthMax = 0.0;
      for (int k = 0; k < kBaseUnknowns; ++k)
        baseMax = std::max(baseMax, u[baseIndex(h, level, k)]);
      for (int k = 0; k < kMonthUnknowns; ++k)
        monthMax = std::max(monthMax, u[monthIndex(h, level, k)]);
      // The scales that keep both peaks within a byte run from monthMax / 254
      // to 254 / baseMax; the base, with more entries, takes the full range
      // when the factor leaves room for it.
      const double scale = std::max(kByteMax / baseMax, monthMax / kByteMax);
      FoF2LevelFit& f = foF2.level[h][level];
      for (int k = 0; k < kBaseUnknowns; ++k)
        f.base[k] = roundedClamped(u[baseIndex(h, level, k)] * scale);
      for (int k = 0; k < kMonthUnknowns; ++k)
        f.monthFactor[k] = roundedClamped(u[monthIndex(h, level, k)] / scale);
      f.baseMin = *std::min_element(f.base, f.base + kBaseUnknowns);
      f.baseMax = *std::max_element(f.base, f.base + kBaseUnknowns);
      f.monthMin = *std::min_element(f.monthFactor, f.monthFactor + kMonthUnknowns);
      f.monthMax = *std::max_element(f.monthFactor, f.monthFactor + kMonthUnknowns);
      f.fitsInBytes = baseMax * scale < kByteMax + 0.5 && monthMax / scale < kByteMax + 0.5;
    }
}

}  // namespace

std::vector<PreparedPath> preparePaths(const std::vector<CorpusPath>& corpus,
                                       const CcirMaps& maps, const ModipGrid& modip) {
  std::vector<PreparedPath> prepared(corpus.size());
  for (std::size_t n = 0; n < corpus.size(); ++n) {
    prepared[n].path = corpus[n];
    prepared[n].layout = modelPathLayout(corpus[n]);
    targetPathMufMhz(maps, modip, corpus[n], prepared[n].targetMufMhz);
  }
  return prepared;
}

bool fitPathMufTables(const std::vector<PreparedPath>& paths, const FoF2Fit& startFoF2,
                      const M3000Fit& startM3000, int iterations, PathMufFit& fit) {
  std::vector<PathHours> hours(paths.size());
  for (std::size_t n = 0; n < paths.size(); ++n) pathHoursOf(paths[n], startM3000, hours[n]);

  const std::vector<double> start = unknownsOf(startFoF2);
  std::vector<double> u = start;
  fit.rmsLogByIteration.assign(1, rmsLogOver(paths, hours, u));
  LinearTerm row[kMostRowTerms];
  for (int iteration = 0; iteration < iterations; ++iteration) {
    NormalEquations normal(kPathUnknowns);
    int rows = 0;
    for (std::size_t n = 0; n < paths.size(); ++n) {
      if (paths[n].path.heldOut) continue;
      for (int h = 1; h <= kPathHours; ++h) {
        int rowCount = 0;
        const double muf = pathMufMhz(paths[n], hours[n], h, u, row, &rowCount);
        if (rowCount == 0) continue;
        // The gradient of log(muf), and the misfit of the log.
        for (int k = 0; k < rowCount; ++k) row[k].weight = row[k].weight / muf;
        const double r = std::log(paths[n].targetMufMhz[h] / muf);
        normal.addRow(row, rowCount, r, robustWeight(r));
        ++rows;
      }
    }
    const double tieWeight = kTieShare * rows / kPathUnknowns;
    for (int i = 0; i < kPathUnknowns; ++i) {
      const LinearTerm tie{i, 1.0 / start[i]};
      normal.addRow(&tie, 1, (start[i] - u[i]) / start[i], tieWeight);
    }
    std::vector<double> step;
    if (!normal.solve(step, 0.0)) return false;
    for (int i = 0; i < kPathUnknowns; ++i) u[i] = u[i] + step[i];
    fit.trainingRows = rows;
    fit.rmsLogByIteration.push_back(rmsLogOver(paths, hours, u));
  }

  roundIntoFit(u, startFoF2, fit.foF2);
  fit.m3000 = startM3000;
  fit.rmsLogRounded = rmsLogOver(paths, hours, unknownsOf(fit.foF2));
  return true;
}

void fittedPathMufMhz(const PreparedPath& p, const FoF2Fit& foF2, const M3000Fit& m3000,
                      double (&mufMhz)[kPathHours + 1]) {
  PathHours hours;
  pathHoursOf(p, m3000, hours);
  const std::vector<double> u = unknownsOf(foF2);
  mufMhz[0] = 0.0;
  for (int h = 1; h <= kPathHours; ++h)
    mufMhz[h] = pathMufMhz(p, hours, h, u, nullptr, nullptr);
}

std::string pathFitText(const PathMufFit& fit) {
  std::string text = "Path-MUF fit: rms of log(model / target) over the training hours\n";
  for (std::size_t k = 0; k < fit.rmsLogByIteration.size(); ++k)
    appendf(text, "  after %zu Gauss-Newton steps: %.4f\n", k, fit.rmsLogByIteration[k]);
  appendf(text, "  rounded to the file's integers: %.4f (%d rows)\n", fit.rmsLogRounded,
          fit.trainingRows);
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const FoF2LevelFit& f = fit.foF2.level[h][level];
      appendf(text, "  foF2 %s R=%3.0f: base %3d..%3d  factor %3d..%3d\n",
              h == 0 ? "north" : "south", level * kUpperLevelSunspotNumber, f.baseMin,
              f.baseMax, f.monthMin, f.monthMax);
    }
  return text;
}

}  // namespace ionhop::coeffs
