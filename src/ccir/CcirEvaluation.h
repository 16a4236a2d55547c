#pragma once

#include "ccir/CcirMaps.h"

// Evaluation of the CCIR maps at a place and universal time. A value is
// sum_i D_i(T) G_i(mu, phi, lambda): the geographic functions G_i of modified
// dip latitude mu, geographic latitude phi and east longitude lambda, times
// Fourier series D_i in the time angle T = 15 UT - 180 degrees. The tool
// evaluates it in two stages: first the place's own Fourier coefficients
// sum_i G_i c[i][j] (a diurnal series), then that series at any hour, so the
// many hours wanted at one place share the first stage.
namespace ionhop {

// One month's coefficients combined for one sunspot number R12:
// c = (1 - w) A[0] + w A[1] with w = R12 / 100, linear without limit.
struct SolarMixedMaps {
  double foF2[kFoF2GeoFunctions][kFoF2FourierTerms] = {};
  double m3000[kM3000GeoFunctions][kM3000FourierTerms] = {};
};

SolarMixedMaps mixSolarLevels(const CcirMonthMaps& month, double sunspotNumber);

// The geographic functions of both quantities at one place, in file order.
struct GeographicFunctions {
  double foF2[kFoF2GeoFunctions] = {};
  double m3000[kM3000GeoFunctions] = {};
};

GeographicFunctions geographicFunctions(double modipDeg, double latDeg, double longDeg);

// Fourier coefficients in universal time of foF2 (MHz) and M(3000)F2 at one
// place: term 0 constant, term 2h-1 multiplies sin(hT), term 2h cos(hT).
struct DiurnalSeries {
  double foF2[kFoF2FourierTerms] = {};
  double m3000[kM3000FourierTerms] = {};
};

DiurnalSeries diurnalSeries(const SolarMixedMaps& maps, const GeographicFunctions& geo);

// The foF2 part or the M(3000)F2 part of the series alone.
void fillFoF2Series(const SolarMixedMaps& maps, const GeographicFunctions& geo,
                    DiurnalSeries& series);
void fillM3000Series(const SolarMixedMaps& maps, const GeographicFunctions& geo,
                     DiurnalSeries& series);

// Sine and cosine of the harmonics of the time angle at one universal time.
struct TimeHarmonics {
  double sinHT[kFoF2Harmonics + 1] = {};  // index h = 1..6
  double cosHT[kFoF2Harmonics + 1] = {};
};

TimeHarmonics timeHarmonics(double utcHour);

double foF2FromSeries(const DiurnalSeries& series, const TimeHarmonics& time);
double m3000FromSeries(const DiurnalSeries& series, const TimeHarmonics& time);

// foF2 (MHz) and M(3000)F2 of the maps at one place and time.
struct MapValues {
  double foF2Mhz = 0.0;
  double m3000F2 = 0.0;
};

MapValues evaluateMaps(const CcirMonthMaps& month, double sunspotNumber, double modipDeg,
                       double latDeg, double longDeg, double utcHour);

}  // namespace ionhop
