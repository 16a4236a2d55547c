#include "CcirEvaluation.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

// Highest power of sin(modip) that goes with longitude harmonic m = 0, 1, ...
constexpr int kFoF2LongitudeHarmonics = 8;
constexpr int kFoF2HighestPower[kFoF2LongitudeHarmonics + 1] = {11, 11, 8, 4, 1, 0, 0, 0, 0};
constexpr int kM3000LongitudeHarmonics = 6;
constexpr int kM3000HighestPower[kM3000LongitudeHarmonics + 1] = {6, 7, 5, 2, 1, 0, 0};

// The time angle is 15 degrees per hour, -180 degrees at 00 UT.
constexpr double kDegPerHour = 15.0;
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
  for (int i = 0; i < kFoF2GeoFunctions; ++i)
    for (int j = 0; j < kFoF2FourierTerms; ++j)
      mixed.foF2[i][j] = (1.0 - w) * month.foF2[0][i][j] + w * month.foF2[1][i][j];
  for (int i = 0; i < kM3000GeoFunctions; ++i)
    for (int j = 0; j < kM3000FourierTerms; ++j)
      mixed.m3000[i][j] = (1.0 - w) * month.m3000[0][i][j] + w * month.m3000[1][i][j];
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
  for (int j = 0; j < kFoF2FourierTerms; ++j) series.foF2[j] = 0.0;
  for (int i = 0; i < kFoF2GeoFunctions; ++i)
    for (int j = 0; j < kFoF2FourierTerms; ++j)
      series.foF2[j] = series.foF2[j] + maps.foF2[i][j] * geo.foF2[i];
}

void fillM3000Series(const SolarMixedMaps& maps, const GeographicFunctions& geo,
                     DiurnalSeries& series) {
  for (int j = 0; j < kM3000FourierTerms; ++j) series.m3000[j] = 0.0;
  for (int i = 0; i < kM3000GeoFunctions; ++i)
    for (int j = 0; j < kM3000FourierTerms; ++j)
      series.m3000[j] = series.m3000[j] + maps.m3000[i][j] * geo.m3000[i];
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

}  // namespace ionhop::coeffs
