#include "ModelForm.h"

#include <cmath>

namespace ionhop::coeffs {

namespace {

constexpr int kMonthsPerSeason = 3;
constexpr int kMonthsPerYear = 12;
constexpr int kHalfYearMonths = 6;
constexpr double kHourBandDeg = 20.0;
constexpr double kHighestHourBandDeg = 60.0;
constexpr double kPoleDeg = 90.0;
constexpr double kMonthBandDeg = 10.0;
constexpr double kM3000LatitudePointDeg = 40.0;  // latitude point 2
constexpr double kNoonBandDeg = 10.0;
constexpr double kNoonHour = 12.0;
constexpr double kSeasonPointMonth = 6.0;  // season point 1; point 2 is month 12
constexpr double kHoursPerBlock = 6.0;
constexpr int kHoursPerBlockInt = 6;
constexpr double kMidSummerMonth = 6.5;
constexpr double kLowerClassLatDeg = 15.0;
constexpr double kMiddleClassLatDeg = 40.0;
constexpr double kUpperClassLatDeg = 75.0;
constexpr double kUpperRuleSpanDeg = 35.0;

// Calendar month of the geographic hemisphere: shifted by six months south
// of the equator (the equator included).
int geographicMonth(int month, double latDeg) {
  if (latDeg > 0.0) return month;
  const int shifted = month + kHalfYearMonths;
  return shifted > kMonthsPerYear ? shifted - kMonthsPerYear : shifted;
}

}  // namespace

double sumTerms(const LinearTerm* terms, int termCount, const double* unknowns) {
  double value = 0.0;
  for (int k = 0; k < termCount; ++k) value = value + terms[k].weight * unknowns[terms[k].unknown];
  return value;
}

int foF2BaseTerms(int localHour, int hemisphereMonth, double absGeomagLatDeg, LinearTerm* terms) {
  const double G = absGeomagLatDeg;
  // Season pair and weight.
  const int q = hemisphereMonth / kMonthsPerSeason;
  const int season = q == 0 ? kSeasons : q;
  const int nextSeason = q + 1 > kSeasons ? 1 : q + 1;
  const double ws = static_cast<double>(hemisphereMonth % kMonthsPerSeason) / kMonthsPerSeason;
  // Twenty-degree band and the weight of band b20.
  int b20 = static_cast<int>(G / kHourBandDeg + 1.0);
  if (b20 > kHourTableBands) b20 = kHourTableBands;
  const double w20 = G <= kHighestHourBandDeg ? (kHourBandDeg * b20 - G) / kHourBandDeg
                                              : (kPoleDeg - G) / (kPoleDeg - kHighestHourBandDeg);
  int n = 0;
  const bool secondValueIsFirst = G <= kHighestHourBandDeg && b20 == kHourTableBands;
  const double firstWeight = secondValueIsFirst ? 1.0 : w20;
  terms[n++] = {hourTableUnknown(localHour, season, b20), firstWeight * (1.0 - ws)};
  terms[n++] = {hourTableUnknown(localHour, nextSeason, b20), firstWeight * ws};
  if (secondValueIsFirst) return n;
  const double secondWeight = 1.0 - w20;
  if (G <= kHighestHourBandDeg) {
    terms[n++] = {hourTableUnknown(localHour, season, b20 + 1), secondWeight * (1.0 - ws)};
    terms[n++] = {hourTableUnknown(localHour, nextSeason, b20 + 1), secondWeight * ws};
  } else {
    terms[n++] = {polarTableUnknown(season), secondWeight * (1.0 - ws)};
    terms[n++] = {polarTableUnknown(nextSeason), secondWeight * ws};
  }
  return n;
}

int foF2MonthTerms(int hemisphereMonth, double absGeomagLatDeg, LinearTerm* terms) {
  const double G = absGeomagLatDeg;
  const int b10 = static_cast<int>(G / kMonthBandDeg + 1.0);
  const int nextB10 = b10 + 1 > kMonthTableBands ? kMonthTableBands : b10 + 1;
  const double w10 = (G - kMonthBandDeg * b10 + kMonthBandDeg) / kMonthBandDeg;
  terms[0] = {monthTableUnknown(hemisphereMonth, b10), 1.0 - w10};
  terms[1] = {monthTableUnknown(hemisphereMonth, nextB10), w10};
  return 2;
}

int m3000Terms(int localHour, int level, int month, double latDeg, LinearTerm* terms) {
  const double P = std::fabs(latDeg);
  const int band = static_cast<int>((P + kNoonBandDeg / 2.0) / kNoonBandDeg + 1.0);
  const int m2 = geographicMonth(month, latDeg);
  const double wl =
      (P < kM3000LatitudePointDeg ? P : kM3000LatitudePointDeg) / kM3000LatitudePointDeg;
  const double wm = std::fabs(m2 - kSeasonPointMonth) / kSeasonPointMonth;
  const double wh = std::fabs(localHour - kNoonHour) / kNoonHour;
  // 100 M(3000)F2 = x1 + (1 - wh) (noon increment), x1 from the hour table.
  terms[0] = {m3000HourUnknown(localHour, level, 1), 1.0 - wl};
  terms[1] = {m3000HourUnknown(localHour, level, 2), wl};
  terms[2] = {m3000NoonUnknown(band, 1), (1.0 - wh) * (1.0 - wm)};
  terms[3] = {m3000NoonUnknown(band, 2), (1.0 - wh) * wm};
  return 4;
}

int fotSeasonClass(int month, double latDeg) {
  const int m2 = geographicMonth(month, latDeg);
  return static_cast<int>(std::fabs(m2 - kMidSummerMonth) * 0.5 + 1.0);
}

int fotRatioTerms(int localHour, int seasonClass, double absLatDeg, LinearTerm* terms) {
  const int c = seasonClass;
  int block = static_cast<int>(localHour / kHoursPerBlock);
  if (block == 0) block = kTimeBlocks;
  const int nextBlock = block + 1 > kTimeBlocks ? 1 : block + 1;
  const double wt = static_cast<double>(localHour % kHoursPerBlockInt) / kHoursPerBlock;

  double L = absLatDeg;
  if (L > kUpperClassLatDeg) L = kUpperClassLatDeg;
  if (L < kLowerClassLatDeg) L = kLowerClassLatDeg;
  // ratio = sum over classes i of classWeight[i] r_i.
  double classWeight[kLatitudeClasses + 1] = {};
  if (L > kMiddleClassLatDeg) {
    const double u = (L - kMiddleClassLatDeg) / kUpperRuleSpanDeg;
    classWeight[1] = 1.0 - u;
    classWeight[2] = u;
  } else {
    // Below 40 degrees the rule starts from class 3 and follows the
    // difference class 3 minus class 2.
    const double u = L / kMiddleClassLatDeg;
    classWeight[3] = 1.0 + u;
    classWeight[2] = -u;
  }
  int n = 0;
  for (int i = 1; i <= kLatitudeClasses; ++i) {
    if (classWeight[i] == 0.0) continue;
    terms[n++] = {fotRatioUnknown(block, i, c), classWeight[i] * (1.0 - wt)};
    terms[n++] = {fotRatioUnknown(nextBlock, i, c), classWeight[i] * wt};
  }
  return n;
}

}  // namespace ionhop::coeffs
