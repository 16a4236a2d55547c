#include "muf/F2LayerParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "coefficients/UnpackCoefficient.h"
#include "state/Constants.h"
#include "state/PredictionGuard.h"
#include "state/RoundToInt.h"

namespace ionhop {
namespace {

constexpr double kHoursPerDay = 24.0;
constexpr int kMidnightHour = 24;

// Sunspot levels of the tables: level 1 is R = 0, level 2 is R = 100.
constexpr double kSunspotScale = 0.01;

constexpr double kKhzToMhz = 0.001;
constexpr double kHundredths = 100.0;

// Geomagnetic latitude (degrees) above which foF2 leans on the polar table.
constexpr double kPolarBandStartDeg = 60.0;

// Geographic latitude of the second M(3000)F2 latitude point.
constexpr double kM3000LatPointDeg = 40.0;

// Gyro term: kGyroEquatorMhz at the equator, rising by 1 MHz per 100 degrees.
constexpr double kGyroEquatorMhz = 0.8;

// Month counted in the other hemisphere: six months on, 1..12.
int shiftedMonth(int month) {
  int m = month + 6;
  if (m > 12) m = m - 12;
  return m;
}

// Season index of the foF2 tables and the weight towards the next season.
struct SeasonSpan {
  int season;
  int nextSeason;
  double weight;
};

SeasonSpan seasonSpan(int m1) {
  const int q = m1 / 3;
  SeasonSpan s;
  s.season = (q == 0) ? 4 : q;
  s.nextSeason = (q + 1 > 4) ? 1 : q + 1;
  s.weight = static_cast<double>(m1 % 3) / 3.0;
  return s;
}

}  // namespace

double geomagneticLatitudeDeg(double latDeg, double longDeg) {
  const double phi = degToRad(latDeg);
  const double lambda = degToRad(longDeg);
  double s = kDipoleEquatorialComponent * std::cos(phi) * std::cos(lambda + kDipoleLongitudeShiftRad) +
             kDipoleAxialComponent * std::sin(phi);
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  return radToDeg(std::atan(s / std::sqrt(1.0 - s * s)));
}

double maxGeomagneticLatitudeDeg() {
  const double s = std::sqrt(kDipoleEquatorialComponent * kDipoleEquatorialComponent + kDipoleAxialComponent * kDipoleAxialComponent);
  return radToDeg(std::atan(s / std::sqrt(1.0 - s * s)));
}

int localHour(int utcHour, double longDeg) {
  double t = utcHour + longDeg / kDegPerHour;
  if (t >= kHoursPerDay) {
    t = t - kHoursPerDay;
  } else if (t < 0.0) {
    t = t + kHoursPerDay;
  }
  int h = roundToInt(t);
  if (h == 0) h = kMidnightHour;
  return h;
}

FoF2PlaceTerms foF2PlaceTermsAt(const CoefficientTables& tables, int month,
                                double sunspotNumber, double geomagLatDeg) {
  FoF2PlaceTerms t;
  t.x = sunspotNumber * kSunspotScale;

  // Geomagnetic hemisphere, and the month counted in it.
  t.hemisphere = kNorthernHemisphere;
  int m1 = month;
  if (geomagLatDeg < 0.0) {
    t.hemisphere = kSouthernHemisphere;
    m1 = shiftedMonth(month);
  }
  const int hemisphere = t.hemisphere;
  const auto U = [hemisphere](std::int16_t word) {
    return unpackCoefficient(word, hemisphere);
  };

  const SeasonSpan season = seasonSpan(m1);
  t.season = season.season;
  t.nextSeason = season.nextSeason;
  t.seasonWeight = season.weight;
  const int S = t.season;
  const int S1 = t.nextSeason;
  const double ws = t.seasonWeight;

  const double G = std::fabs(geomagLatDeg);

  // Ten-degree bands of the monthly factor.
  const int b10 = static_cast<int>(G / 10.0 + 1.0);
  const int b10n = (b10 + 1 > 10) ? 10 : b10 + 1;
  const double w10 = (G - 10.0 * b10 + 10.0) / 10.0;

  // Twenty-degree bands of the base value; the polar table beyond 60 degrees.
  int b20 = static_cast<int>(G / 20.0 + 1.0);
  if (b20 > 4) b20 = 4;
  t.band20 = b20;
  t.polar = G > kPolarBandStartDeg;
  t.band20Weight = (G <= kPolarBandStartDeg) ? (20.0 * b20 - G) / 20.0 : (90.0 - G) / 30.0;

  const auto& B = tables.foF2PolarTable;
  const auto& C = tables.foF2MonthTable;
  for (int j = 1; j <= 2; ++j) {
    if (t.polar) {
      const int bSeason = U(B[S][j]);
      t.polarValue[j] = bSeason + ws * (U(B[S1][j]) - bSeason);
    }
    const int cBand = U(C[m1][b10][j]);
    t.monthFactor[j] = cBand + w10 * (U(C[m1][b10n][j]) - cBand);
  }
  return t;
}

double foF2MhzAtHour(const CoefficientTables& tables, const FoF2PlaceTerms& t, int localHour) {
  const int H = localHour;
  const int hemisphere = t.hemisphere;
  const auto U = [hemisphere](std::int16_t word) {
    return unpackCoefficient(word, hemisphere);
  };
  const int S = t.season;
  const int S1 = t.nextSeason;
  const double ws = t.seasonWeight;
  const int b20 = t.band20;
  const int b20n = b20 + 1;
  const double w20 = t.band20Weight;

  const auto& A = tables.foF2HourTable;
  double p[3] = {};
  for (int j = 1; j <= 2; ++j) {
    // Each table value is unpacked once: the season's own, then the next season's.
    const int a1Season = U(A[H][S][j][b20]);
    const double a1 = a1Season + ws * (U(A[H][S1][j][b20]) - a1Season);
    double a2;
    if (t.polar) {
      a2 = t.polarValue[j];
    } else if (b20n > 4) {
      a2 = a1;  // G exactly 60: band 4 alone
    } else {
      const int a2Season = U(A[H][S][j][b20n]);
      a2 = a2Season + ws * (U(A[H][S1][j][b20n]) - a2Season);
    }
    const double va = a2 + w20 * (a1 - a2);
    p[j] = va * t.monthFactor[j];
  }
  return (p[1] + (p[2] - p[1]) * t.x) * kKhzToMhz;
}

double foF2MhzAt(const CoefficientTables& tables, int month, double sunspotNumber,
                 double geomagLatDeg, int localHour) {
  return foF2MhzAtHour(tables, foF2PlaceTermsAt(tables, month, sunspotNumber, geomagLatDeg),
                       localHour);
}

M3000PlaceTerms m3000PlaceTermsAt(const CoefficientTables& tables, int month,
                                  double sunspotNumber, double latDeg) {
  M3000PlaceTerms t;
  t.x = sunspotNumber * kSunspotScale;
  const double P = std::fabs(latDeg);
  const int bl = static_cast<int>((P + 5.0) / 10.0 + 1.0);
  const int m2 = (latDeg <= 0.0) ? shiftedMonth(month) : month;

  const auto& E = tables.m3000NoonTable;
  t.latWeight = std::min(P, kM3000LatPointDeg) / kM3000LatPointDeg;
  const double wm = std::abs(m2 - 6) / 6.0;
  t.noonIncrement = E[bl][1] + wm * (E[bl][2] - E[bl][1]);
  return t;
}

double m3000F2AtHour(const CoefficientTables& tables, const M3000PlaceTerms& t, int localHour) {
  const int H = localHour;
  const double x = t.x;
  const auto& D = tables.m3000HourTable;

  double d[3] = {};
  for (int n = 1; n <= 2; ++n) d[n] = D[H][1][n] + x * (D[H][2][n] - D[H][1][n]);

  const double x1 = d[1] + t.latWeight * (d[2] - d[1]);  // no noon increment
  const double y = t.noonIncrement + x1;                 // full noon increment

  const double wh = std::abs(H - kNoonHour) / 12.0;
  return (y + wh * (x1 - y)) / kHundredths;
}

double m3000F2At(const CoefficientTables& tables, int month, double sunspotNumber,
                 double latDeg, int localHour) {
  return m3000F2AtHour(tables, m3000PlaceTermsAt(tables, month, sunspotNumber, latDeg),
                       localHour);
}

FotRatioPlaceTerms fotRatioPlaceTermsAt(int month, double latDeg) {
  FotRatioPlaceTerms t;
  const double P = std::fabs(latDeg);
  const int m2 = (latDeg <= 0.0) ? shiftedMonth(month) : month;
  t.seasonClass = static_cast<int>(std::fabs(m2 - 6.5) * 0.5 + 1.0);

  double L = P;
  if (L > kFotLatHighDeg) L = kFotLatHighDeg;
  if (L < kFotLatLowDeg) L = kFotLatLowDeg;
  t.limitedLatDeg = L;
  return t;
}

double fotRatioAtHour(const CoefficientTables& tables, const FotRatioPlaceTerms& t,
                      int localHour) {
  const int H = localHour;
  int tb = H / 6;
  if (tb == 0) tb = 4;
  const int tbn = (tb + 1 > 4) ? 1 : tb + 1;
  const double wt = (H % 6) / 6.0;
  const int c = t.seasonClass;

  const auto& F = tables.fotRatioTable;
  double r[4] = {};
  for (int i = 1; i <= 3; ++i) r[i] = 0.01 * (F[tb][i][c] + wt * (F[tbn][i][c] - F[tb][i][c]));

  const double L = t.limitedLatDeg;
  if (L > kFotLatHingeDeg) return r[1] + (r[2] - r[1]) * (L - 40.0) / 35.0;
  return r[3] + (r[3] - r[2]) * L / 40.0;
}

double fotRatioAt(const CoefficientTables& tables, int month, double latDeg,
                  int localHour) {
  return fotRatioAtHour(tables, fotRatioPlaceTermsAt(month, latDeg), localHour);
}

F2PlaceTerms f2PlaceTermsAt(const CoefficientTables& tables, int month, double sunspotNumber,
                            double latDeg, double longDeg) {
  // The latitude bands and local hour below become table indices.
  if (!std::isfinite(latDeg))
    throwPredictionError("a control-point latitude (degrees)", latDeg, "in the F2 layer");
  if (!std::isfinite(longDeg))
    throwPredictionError("a control-point longitude (degrees)", longDeg, "in the F2 layer");
  F2PlaceTerms t;
  t.longDeg = longDeg;
  const double g = geomagneticLatitudeDeg(latDeg, longDeg);
  const double P = std::fabs(latDeg);
  t.foF2 = foF2PlaceTermsAt(tables, month, sunspotNumber, g);
  t.m3000 = m3000PlaceTermsAt(tables, month, sunspotNumber, latDeg);
  t.fotRatio = fotRatioPlaceTermsAt(month, latDeg);
  t.gyroFreqMhz = P / 100.0 + kGyroEquatorMhz;
  return t;
}

F2LayerParams f2LayerParamsAtHour(const CoefficientTables& tables, const F2PlaceTerms& t,
                                  int utcHour) {
  const int H = localHour(utcHour, t.longDeg);
  const double ratio = fotRatioAtHour(tables, t.fotRatio, H);

  F2LayerParams r;
  r.foF2Mhz = foF2MhzAtHour(tables, t.foF2, H);
  r.m3000F2Value = m3000F2AtHour(tables, t.m3000, H);
  r.foF2ReducedMhz = r.foF2Mhz / ratio * kFotReduction;
  r.gyroFreqMhz = t.gyroFreqMhz;
  return r;
}

F2LayerParams computeF2LayerParamsAt(const CoefficientTables& tables, int month,
                                     double sunspotNumber, double latDeg,
                                     double longDeg, int utcHour) {
  return f2LayerParamsAtHour(tables, f2PlaceTermsAt(tables, month, sunspotNumber, latDeg, longDeg),
                             utcHour);
}

F2LayerParams computeF2LayerParams(const PassState& s, int utcHour, int k) {
  return computeF2LayerParamsAt(*s.coefficients, s.circuit.month, s.circuit.sunspotNumber,
                                s.cp.cpLat[k], s.cp.cpLong[k], utcHour);
}

}  // namespace ionhop
