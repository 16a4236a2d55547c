#include "coefficients/CoefficientSoundness.h"

// Where the model's values are least, and why looking there is enough.
//
// Sunspot number R enters linearly: foF2 = p1 + (p2 - p1) x and each
// M(3000)F2 level line d1 + (d2 - d1) x, with x = R / 100, and nothing else
// depends on R. So a value is least at R = kMinSunspotNumber or
// R = kMaxSunspotNumber, and only those two are examined.
//
// foF2 (for a month, hemisphere and local hour) depends on the place only
// through G, the absolute geomagnetic latitude, 0 .. maxGeomagneticLatitudeDeg
// (about 89.66; the dipole sine never reaches 1). Its base value is linear in
// G between 0, 20, 40 and 60 degrees (20-degree bands, the polar table beyond
// 60) and its monthly factor is linear in G between multiples of 10 degrees.
// On each 10-degree piece p1 and p2 are thus products of two linear functions:
// foF2 is a quadratic in G there, fixed by its values at the ends and the
// middle; its least value is at an end or, when it opens upward, at its
// vertex. The model itself is evaluated at those points. The season weight
// takes only the values the twelve months give, so every month is examined
// in both hemispheres. The southern piece next to the equator is examined at
// the smallest negative G, as G = 0 counts as northern.
//
// M(3000)F2 x 100 = d1 + w (d2 - d1) + (1 - |H - 12| / 12) noon, with latitude
// weight w = min(|lat|, 40) / 40 and noon = E1 + wm (E2 - E1) taken from the
// 10-degree latitude band of |lat| + 5, wm = |m - 6| / 6 of the month m in the
// hemisphere. For one hour and band it is bilinear in x and w plus a term in
// noon: least at a corner. So every hour, month and band is examined at the
// two sunspot ends and at the two latitude weights of the band's edges (the
// band's closure: its upper edge belongs to the next band).
//
// The FOT ratio (for an hour and a season class) is linear in the limited
// latitude L, 15 .. 75, on either side of the 40-degree hinge: below it
// r3 + (r3 - r2) L / 40, at 15 and 40; above it r1 + (r2 - r1)(L - 40) / 35,
// at 75 and just above 40, where it tends to r1.
//
// The control-point MUF is t + (f - t) fd with t = foF2 + gyro / 2 and
// f = 1.1 foF2 M(3000)F2, and the FOT the same with foF2 / ratio x 0.96. For
// a distance factor fd from 0 to 1 both are between two positive values. On
// hops where fd exceeds 1 (up to kMaxFDistanceFactor) they stay above 0 when
// foF2 (1.1 fd M - (fd - 1)) > (fd - 1) gyro / 2; this is checked with the
// least foF2 and M(3000)F2 and the largest gyro term and ratio found, which
// only a file whose foF2 falls to a few kHz or M(3000)F2 to about 0.01 fails.
// The path MUF and FOT are the least of control-point values raised to the
// E-layer MUF (at least 0), so they are above 0 too, and the upper limit,
// formed from ratios of MUFs, is finite.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "coefficients/UnpackCoefficient.h"
#include "muf/F2LayerParams.h"
#include "state/Constants.h"
#include "state/SunspotBounds.h"

namespace ionhop {
namespace {

const double kSunspotEnds[2] = {kMinSunspotNumber, kMaxSunspotNumber};

// The control-point MUF starts from foF2 plus this share of the gyro term.
constexpr double kGyroShare = 0.5;

// Which of foF2 and M(3000)F2 a failure on long hops is named by: an
// M(3000)F2 below this counts as the cause.
constexpr double kImplausibleM3000 = 0.1;

// Local hour 24 (midnight) takes none of the noon increment.
constexpr int kMidnightHour = 24;

// The model's tables by month and hour.
constexpr int kMonths = 12;
constexpr int kLocalHours = 24;

// Ten-degree pieces of the geomagnetic latitude on which foF2 is a quadratic.
constexpr int kFoF2Pieces = 9;
constexpr double kFoF2PieceDeg = 10.0;

// Latitude bands of the noon increment: band b holds |lat| from 10 b - 15 to
// 10 b - 5 degrees (clipped to 0 .. 90).
constexpr int kM3000Bands = 10;

// 1-based file positions of an entry, the file's nesting reversed.
int positionFoF2Hour(int h, int s, int j, int b) {
  return 1 + (h - 1) + 24 * (s - 1) + 96 * (j - 1) + 192 * (b - 1);
}
int positionFoF2Polar(int s, int j) { return 769 + (s - 1) + 4 * (j - 1); }
int positionFoF2Month(int m, int b, int j) { return 777 + (m - 1) + 12 * (b - 1) + 120 * (j - 1); }
int positionM3000Hour(int h, int j, int n) { return 1017 + (h - 1) + 24 * (j - 1) + 48 * (n - 1); }
int positionM3000Noon(int b, int p) { return 1113 + (b - 1) + 10 * (p - 1); }
int positionFotRatio(int t, int i, int c) { return 1133 + (t - 1) + 4 * (i - 1) + 12 * (c - 1); }

std::string figure(double value, const char* format = "%.4g") {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string entryName(int position, const std::string& tableAndIndices) {
  return "number " + std::to_string(position) + " (" + tableAndIndices + ")";
}

std::string indices(std::initializer_list<int> list) {
  std::string s;
  for (const int i : list) {
    s += '[';
    s += std::to_string(i);
    s += ']';
  }
  return s;
}

int monthInHemisphere(int month, bool south) {
  if (!south) return month;
  const int m = month + 6;
  return m > 12 ? m - 12 : m;
}

// ---- foF2 ----

struct FoF2Least {
  double valueMhz = std::numeric_limits<double>::infinity();
  int month = 1;
  double geomagLatDeg = 0.0;  // signed: below 0 is the southern hemisphere
  int hour = 1;
  double sunspotNumber = 0.0;
};

void considerFoF2(double f, int month, double sunspot, double geomagLatDeg, int hour,
                  FoF2Least& least) {
  if (!(f >= least.valueMhz)) {
    least.valueMhz = f;
    least.month = month;
    least.geomagLatDeg = geomagLatDeg;
    least.hour = hour;
    least.sunspotNumber = sunspot;
  }
}

FoF2Least leastFoF2(const CoefficientTables& t) {
  FoF2Least least;
  const double gMax = maxGeomagneticLatitudeDeg();
  const double southOfEquator = -std::numeric_limits<double>::denorm_min();
  for (int month = 1; month <= kMonths; ++month) {
    for (const double side : {1.0, -1.0}) {
      for (const double sunspot : kSunspotEnds) {
        for (int piece = 0; piece < kFoF2Pieces; ++piece) {
          const double g0 = kFoF2PieceDeg * piece;
          const double g1 = piece + 1 == kFoF2Pieces ? gMax : g0 + kFoF2PieceDeg;
          const auto at = [&](double g) {
            return (side < 0.0 && g == 0.0) ? southOfEquator : side * g;
          };
          // The terms of a place serve all 24 hours, as in the model.
          const FoF2PlaceTerms p0 = foF2PlaceTermsAt(t, month, sunspot, at(g0));
          const FoF2PlaceTerms pm = foF2PlaceTermsAt(t, month, sunspot, at(0.5 * (g0 + g1)));
          const FoF2PlaceTerms p1 = foF2PlaceTermsAt(t, month, sunspot, at(g1));
          for (int hour = 1; hour <= kLocalHours; ++hour) {
            const double f0 = foF2MhzAtHour(t, p0, hour);
            const double fm = foF2MhzAtHour(t, pm, hour);
            const double f1 = foF2MhzAtHour(t, p1, hour);
            considerFoF2(f0, month, sunspot, at(g0), hour, least);
            considerFoF2(f1, month, sunspot, at(g1), hour, least);
            // f(u) = f0 + b u + a u^2 for u = 0 .. 1 across the piece.
            const double a = 2.0 * f0 + 2.0 * f1 - 4.0 * fm;
            const double b = 4.0 * fm - 3.0 * f0 - f1;
            if (a > 0.0) {
              const double u = -b / (2.0 * a);
              if (u > 0.0 && u < 1.0) {
                const double g = at(g0 + u * (g1 - g0));
                considerFoF2(foF2MhzAt(t, month, sunspot, g, hour), month, sunspot, g, hour, least);
              }
            }
          }
        }
      }
    }
  }
  return least;
}

// The pair of entries (sunspot levels 0 and 100 at the same indices) that
// enters the least value with a positive weight and whose levels stand
// furthest apart in the direction that brings foF2 down: level 0 against
// level 100 at the low end of the sunspot range, the other way at the high
// end. Both entries are named.
std::string foF2EntryAt(const CoefficientTables& t, const FoF2Least& at) {
  const FoF2PlaceTerms p = foF2PlaceTermsAt(t, at.month, at.sunspotNumber, at.geomagLatDeg);
  const int weak = at.sunspotNumber < 0.0 ? 1 : 2;
  const int hemisphere = p.hemisphere;
  const bool south = hemisphere == kSouthernHemisphere;
  const int m1 = monthInHemisphere(at.month, south);
  const int H = at.hour;

  std::string best;
  double bestScore = std::numeric_limits<double>::infinity();
  // words[j] and positions[j] of levels j = 1, 2; name is the table and the
  // indices before and after the level index.
  const auto consider = [&](double weight, std::int16_t level1, std::int16_t level2,
                            int position1, int position2, const std::string& table,
                            const std::string& before, const std::string& after) {
    if (!(weight > 0.0)) return;
    const int u1 = unpackCoefficient(level1, hemisphere);
    const int u2 = unpackCoefficient(level2, hemisphere);
    const int w = weak == 1 ? u1 : u2;
    const int strong = weak == 1 ? u2 : u1;
    const double score = static_cast<double>(w) / (strong > 0 ? strong : 1);
    if (score < bestScore) {
      bestScore = score;
      best = "numbers " + std::to_string(position1) + " and " + std::to_string(position2) +
             " (" + table + before + "[1]" + after + " and " + before + "[2]" + after +
             ", sunspot levels 0 and 100) are " + std::to_string(level1) + " and " +
             std::to_string(level2) + ", " + (south ? "southern" : "northern") + " values " +
             std::to_string(u1) + " and " + std::to_string(u2);
    }
  };

  const auto& A = t.foF2HourTable;
  const auto& B = t.foF2PolarTable;
  const auto& C = t.foF2MonthTable;
  const double ws = p.seasonWeight;
  const double w20 = p.band20Weight;
  const auto hourEntries = [&](double weight, int season, int band) {
    consider(weight, A[H][season][1][band], A[H][season][2][band],
             positionFoF2Hour(H, season, 1, band), positionFoF2Hour(H, season, 2, band),
             "foF2HourTable", indices({H, season}), indices({band}));
  };
  for (const auto& [season, sw] : {std::pair{p.season, 1.0 - ws}, std::pair{p.nextSeason, ws}}) {
    hourEntries(sw * w20, season, p.band20);
    if (p.polar) {
      consider(sw * (1.0 - w20), B[season][1], B[season][2], positionFoF2Polar(season, 1),
               positionFoF2Polar(season, 2), "foF2PolarTable", indices({season}), "");
    } else if (p.band20 + 1 <= 4) {
      hourEntries(sw * (1.0 - w20), season, p.band20 + 1);
    }
  }
  const double G = std::fabs(at.geomagLatDeg);
  const int b10 = static_cast<int>(G / 10.0 + 1.0);
  const int b10n = (b10 + 1 > 10) ? 10 : b10 + 1;
  const double w10 = (G - 10.0 * b10 + 10.0) / 10.0;
  for (const auto& [band, weight] : {std::pair{b10, 1.0 - w10}, std::pair{b10n, w10}}) {
    consider(weight, C[m1][band][1], C[m1][band][2], positionFoF2Month(m1, band, 1),
             positionFoF2Month(m1, band, 2), "foF2MonthTable", indices({m1, band}), "");
  }
  return best;
}

std::string foF2Where(const FoF2Least& at) {
  return "at sunspot number " + figure(at.sunspotNumber, "%g") + " (month " +
         std::to_string(at.month) + ", local hour " + std::to_string(at.hour) +
         ", geomagnetic latitude " + figure(std::fabs(at.geomagLatDeg), "%.1f") +
         (at.geomagLatDeg < 0.0 ? " S" : " N") + ")";
}

// ---- M(3000)F2 ----

struct M3000Least {
  double value = std::numeric_limits<double>::infinity();
  int hour = 1, month = 1, band = 1;
  double latWeight = 0.0;
  double x = 0.0;
  double bandLowDeg = 0.0, bandHighDeg = 0.0;
  double noonIncrement = 0.0;
};

M3000Least leastM3000(const CoefficientTables& t) {
  M3000Least least;
  for (int band = 1; band <= kM3000Bands; ++band) {
    const double lowDeg = std::fmax(0.0, 10.0 * band - 15.0);
    const double highDeg = std::fmin(90.0, 10.0 * band - 5.0);
    // A northern latitude inside the band: the month is then counted as given.
    const double insideDeg = band == 1 ? 2.5 : 10.0 * (band - 1);
    for (int month = 1; month <= kMonths; ++month) {
      for (const double sunspot : kSunspotEnds) {
        M3000PlaceTerms terms = m3000PlaceTermsAt(t, month, sunspot, insideDeg);
        for (const double edgeDeg : {lowDeg, highDeg}) {
          terms.latWeight = m3000PlaceTermsAt(t, month, sunspot, edgeDeg).latWeight;
          for (int hour = 1; hour <= kLocalHours; ++hour) {
            const double m = m3000F2AtHour(t, terms, hour);
            if (!(m >= least.value)) {
              least = {m,       hour,    month,  band,
                       terms.latWeight, terms.x, lowDeg, highDeg,
                       terms.noonIncrement};
            }
          }
        }
      }
    }
  }
  return least;
}

std::string m3000Problem(const CoefficientTables& t, const M3000Least& at) {
  const int H = at.hour;
  const auto& D = t.m3000HourTable;
  const auto& E = t.m3000NoonTable;
  const auto line = [&](int n) { return D[H][1][n] + at.x * (D[H][2][n] - D[H][1][n]); };
  const double x1 = line(1) + at.latWeight * (line(2) - line(1));
  const std::string where =
      " at sunspot number " + figure(at.x * 100.0, "%g") + " (local hour " + std::to_string(H) +
      ", latitude " + figure(at.bandLowDeg, "%g") + " to " + figure(at.bandHighDeg, "%g") +
      " degrees, month " + std::to_string(at.month) + " counted in its hemisphere)";
  if (x1 <= 0.0 || at.noonIncrement >= 0.0 || H == kMidnightHour) {
    // The sunspot line through the two levels of a latitude point is what
    // falls low (the noon increment adds nothing or raises it): both its
    // entries are named.
    int n = 1;
    if (at.latWeight >= 1.0 || (at.latWeight > 0.0 && line(2) < line(1))) n = 2;
    return "numbers " + std::to_string(positionM3000Hour(H, 1, n)) + " and " +
           std::to_string(positionM3000Hour(H, 2, n)) + " (m3000HourTable" +
           indices({H, 1, n}) + " and " + indices({H, 2, n}) + ", sunspot levels 0 and 100) are " +
           std::to_string(D[H][1][n]) + " and " + std::to_string(D[H][2][n]) +
           ": M(3000)F2 falls to " + figure(at.value) + where;
  }
  const int m2 = at.month;
  const double wm = std::abs(m2 - 6) / 6.0;
  int p = 1;
  if (wm >= 1.0 || (wm > 0.0 && E[at.band][2] < E[at.band][1])) p = 2;
  return entryName(positionM3000Noon(at.band, p), "m3000NoonTable" + indices({at.band, p})) +
         " is " + std::to_string(E[at.band][p]) + ": M(3000)F2 falls to " + figure(at.value) +
         where;
}

// ---- FOT ratio ----

struct RatioExtremes {
  double least = std::numeric_limits<double>::infinity();
  double most = -std::numeric_limits<double>::infinity();
  int hour = 1, month = 1, seasonClass = 1;
  double limitedLatDeg = 0.0;
};

RatioExtremes ratioExtremes(const CoefficientTables& t) {
  RatioExtremes r;
  const double justAboveHinge = std::nextafter(kFotLatHingeDeg, kFotLatHighDeg);
  for (int month = 1; month <= kMonths; ++month) {
    FotRatioPlaceTerms terms = fotRatioPlaceTermsAt(month, kFotLatHingeDeg);
    for (const double L : {kFotLatLowDeg, kFotLatHingeDeg, justAboveHinge, kFotLatHighDeg}) {
      terms.limitedLatDeg = L;
      for (int hour = 1; hour <= kLocalHours; ++hour) {
        const double ratio = fotRatioAtHour(t, terms, hour);
        if (!(ratio >= r.least)) {
          r.least = ratio;
          r.hour = hour;
          r.month = month;
          r.seasonClass = terms.seasonClass;
          r.limitedLatDeg = L;
        }
        if (ratio > r.most) r.most = ratio;
      }
    }
  }
  return r;
}

std::string ratioProblem(const CoefficientTables& t, const RatioExtremes& at) {
  const int H = at.hour;
  int block = H / 6;
  if (block == 0) block = 4;
  const int nextBlock = block + 1 > 4 ? 1 : block + 1;
  const int named = (H % 6) / 6.0 > 0.5 ? nextBlock : block;
  const int c = at.seasonClass;
  const auto& F = t.fotRatioTable;
  // Below the hinge the ratio leans on latitude class 3 against class 2;
  // above it on class 1 (near the hinge) or class 2 (at 75 degrees).
  int latClass = 3;
  if (at.limitedLatDeg > kFotLatHingeDeg) latClass = at.limitedLatDeg < kFotLatHighDeg ? 1 : 2;
  std::string text;
  if (latClass == 3) {
    // Below the hinge the ratio extrapolates from latitude class 2 through 3.
    text = "numbers " + std::to_string(positionFotRatio(named, 2, c)) + " and " +
           std::to_string(positionFotRatio(named, 3, c)) + " (fotRatioTable" +
           indices({named, 2, c}) + " and " + indices({named, 3, c}) + ") are " +
           std::to_string(F[named][2][c]) + " and " + std::to_string(F[named][3][c]);
  } else {
    text = entryName(positionFotRatio(named, latClass, c),
                     "fotRatioTable" + indices({named, latClass, c})) +
           " is " + std::to_string(F[named][latClass][c]);
  }
  return text + ": the FOT ratio falls to " + figure(at.least) + " at latitude " +
         figure(at.limitedLatDeg, "%.0f") + " (local hour " + std::to_string(H) + ", month " +
         std::to_string(at.month) + " counted in its hemisphere)";
}

}  // namespace

std::string coefficientSoundnessProblem(const CoefficientTables& tables,
                                        const std::string& fileName) {
  const std::string prefix = fileName + ": ";
  const std::string everywhere = " must be above 0 for every month, hour, place and sunspot number from " +
                                 figure(kMinSunspotNumber, "%g") + " to " +
                                 figure(kMaxSunspotNumber, "%g") + "\n";

  const FoF2Least foF2 = leastFoF2(tables);
  if (!(foF2.valueMhz > 0.0)) {
    return prefix + foF2EntryAt(tables, foF2) + ": foF2 falls to " + figure(foF2.valueMhz) +
           " MHz " + foF2Where(foF2) + "; foF2" + everywhere;
  }
  const M3000Least m3000 = leastM3000(tables);
  if (!(m3000.value > 0.0)) {
    return prefix + m3000Problem(tables, m3000) + "; M(3000)F2" + everywhere;
  }
  const RatioExtremes ratio = ratioExtremes(tables);
  if (!(ratio.least > 0.0)) {
    return prefix + ratioProblem(tables, ratio) + "; the FOT ratio" + everywhere;
  }

  // Hops whose distance factor exceeds 1: the control-point value stays
  // above 0 when c (1.1 fd M - (fd - 1)) > (fd - 1) gyro / 2, with c = foF2
  // for the MUF and c = foF2 / ratio x 0.96 for the FOT; checked with the
  // least foF2 and M(3000)F2, the largest ratio and the largest gyro term.
  const double fd = kMaxFDistanceFactor;
  const double gyroTermMhz = (fd - 1.0) * kGyroShare * f2PlaceTermsAt(tables, 1, 0.0, 90.0, 0.0).gyroFreqMhz;
  const double slope = fd * kLongHopFactor * m3000.value - (fd - 1.0);
  const double fotCriticalMhz = foF2.valueMhz / ratio.most * kFotReduction;
  for (const bool fot : {false, true}) {
    const double criticalMhz = fot ? fotCriticalMhz : foF2.valueMhz;
    if (criticalMhz * slope > gyroTermMhz) continue;
    const std::string why = std::string(", too low for a positive ") + (fot ? "FOT" : "MUF") +
                            " on hops of 3660 to 3900 km (distance factor up to " +
                            figure(fd, "%g") + ")";
    // The message names M(3000)F2 when it is so small that no foF2 helps
    // or far below any ionosphere's (some 2 to 4), else foF2.
    const double mNeeded = (gyroTermMhz / criticalMhz + (fd - 1.0)) / (fd * kLongHopFactor);
    const double foF2Needed = gyroTermMhz / slope * (fot ? ratio.most / kFotReduction : 1.0);
    if (slope <= 0.0 || m3000.value < kImplausibleM3000) {
      return prefix + m3000Problem(tables, m3000) + why + " with foF2 down to " +
             figure(foF2.valueMhz) + " MHz; M(3000)F2 must stay above " + figure(mNeeded) + "\n";
    }
    return prefix + foF2EntryAt(tables, foF2) + ": foF2 falls to " + figure(foF2.valueMhz) +
           " MHz " + foF2Where(foF2) + why + " with M(3000)F2 down to " + figure(m3000.value) +
           (fot ? " and FOT ratios up to " + figure(ratio.most) : "") + "; foF2 must stay above " +
           figure(foF2Needed) + " MHz\n";
  }
  return {};
}

}  // namespace ionhop
