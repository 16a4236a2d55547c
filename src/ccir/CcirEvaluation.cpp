#include "ccir/CcirEvaluation.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop {

namespace {

// Highest power of sin(modip) that goes with longitude harmonic m = 0, 1, ...
constexpr int kFoF2LongitudeHarmonics = 8;
constexpr int kFoF2HighestPower[kFoF2LongitudeHarmonics + 1] = {11, 11, 8, 4, 1, 0, 0, 0, 0};
constexpr int kM3000LongitudeHarmonics = 6;
constexpr int kM3000HighestPower[kM3000LongitudeHarmonics + 1] = {6, 7, 5, 2, 1, 0, 0};

// The time angle is 15 degrees per hour, -180 degrees at 00 UT.
constexpr double kTimeAngleAtMidnightDeg = -180.0;

// Fills the functions s^k (m = 0) and then, for every longitude harmonic m,
// the pairs c^m s^k cos(m lambda), c^m s^k sin(m lambda), k = 0..K_m.
void fillFunctions(const int* highestPower, int longitudeHarmonics, double s, double c,
                   double longRad, double* out) {
  int i = 0;
  double sPower = 1.0;
  for (int k = 0; k <= highestPower[0]; ++k) {
    out[i++] = sPower;
    sPower = sPower * s;
  }
  double cPower = 1.0;
  for (int m = 1; m <= longitudeHarmonics; ++m) {
    cPower = cPower * c;
    const double cosML = std::cos(m * longRad);
    const double sinML = std::sin(m * longRad);
    sPower = 1.0;
    for (int k = 0; k <= highestPower[m]; ++k) {
      out[i++] = cPower * sPower * cosML;
      out[i++] = cPower * sPower * sinML;
      sPower = sPower * s;
    }
  }
}

// c = (1 - w) A[0] + w A[1], cell by cell, for the coefficients of one quantity.
template <int GeoFunctions, int FourierTerms>
void mixLevels(const double (&levels)[kSolarLevels][GeoFunctions][FourierTerms], double w,
               double (&mixed)[GeoFunctions][FourierTerms]) {
  for (int i = 0; i < GeoFunctions; ++i)
    for (int j = 0; j < FourierTerms; ++j)
      mixed[i][j] = (1.0 - w) * levels[0][i][j] + w * levels[1][i][j];
}

// series_j = sum_i c[i][j] G_i, summed in file order of i.
template <int GeoFunctions, int FourierTerms>
void accumulateSeries(const double (&coefficients)[GeoFunctions][FourierTerms],
                      const double (&geo)[GeoFunctions], double (&series)[FourierTerms]) {
  for (int j = 0; j < FourierTerms; ++j) series[j] = 0.0;
  for (int i = 0; i < GeoFunctions; ++i)
    for (int j = 0; j < FourierTerms; ++j) series[j] = series[j] + coefficients[i][j] * geo[i];
}

double sumSeries(const double* terms, int harmonics, const TimeHarmonics& time) {
  double value = terms[0];
  for (int h = 1; h <= harmonics; ++h) {
    value = value + terms[2 * h - 1] * time.sinHT[h] + terms[2 * h] * time.cosHT[h];
  }
  return value;
}

}  // namespace

SolarMixedMaps mixSolarLevels(const CcirMonthMaps& month, double sunspotNumber) {
  const double w = sunspotNumber / kUpperLevelSunspotNumber;
  SolarMixedMaps mixed;
  mixLevels(month.foF2, w, mixed.foF2);
  mixLevels(month.m3000, w, mixed.m3000);
  return mixed;
}

GeographicFunctions geographicFunctions(double modipDeg, double latDeg, double longDeg) {
  const double s = std::sin(degToRad(modipDeg));
  const double c = std::cos(degToRad(latDeg));
  const double longRad = degToRad(longDeg);
  GeographicFunctions geo;
  fillFunctions(kFoF2HighestPower, kFoF2LongitudeHarmonics, s, c, longRad, geo.foF2);
  fillFunctions(kM3000HighestPower, kM3000LongitudeHarmonics, s, c, longRad, geo.m3000);
  return geo;
}

void fillFoF2Series(const SolarMixedMaps& maps, const GeographicFunctions& geo,
                    DiurnalSeries& series) {
  accumulateSeries(maps.foF2, geo.foF2, series.foF2);
}

void fillM3000Series(const SolarMixedMaps& maps, const GeographicFunctions& geo,
                     DiurnalSeries& series) {
  accumulateSeries(maps.m3000, geo.m3000, series.m3000);
}

DiurnalSeries diurnalSeries(const SolarMixedMaps& maps, const GeographicFunctions& geo) {
  DiurnalSeries series;
  fillFoF2Series(maps, geo, series);
  fillM3000Series(maps, geo, series);
  return series;
}

TimeHarmonics timeHarmonics(double utcHour) {
  const double timeAngleRad = degToRad(kDegPerHour * utcHour + kTimeAngleAtMidnightDeg);
  TimeHarmonics time;
  for (int h = 1; h <= kFoF2Harmonics; ++h) {
    time.sinHT[h] = std::sin(h * timeAngleRad);
    time.cosHT[h] = std::cos(h * timeAngleRad);
  }
  return time;
}

double foF2FromSeries(const DiurnalSeries& series, const TimeHarmonics& time) {
  return sumSeries(series.foF2, kFoF2Harmonics, time);
}

double m3000FromSeries(const DiurnalSeries& series, const TimeHarmonics& time) {
  return sumSeries(series.m3000, kM3000Harmonics, time);
}

MapValues evaluateMaps(const CcirMonthMaps& month, double sunspotNumber, double modipDeg,
                       double latDeg, double longDeg, double utcHour) {
  const DiurnalSeries series = diurnalSeries(mixSolarLevels(month, sunspotNumber),
                                             geographicFunctions(modipDeg, latDeg, longDeg));
  const TimeHarmonics time = timeHarmonics(utcHour);
  return {foF2FromSeries(series, time), m3000FromSeries(series, time)};
}

}  // namespace ionhop
