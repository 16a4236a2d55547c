#pragma once

#include "coefficients/CoefficientTables.h"
#include "state/PassState.h"

namespace ionhop {

// F2-layer results at one control point and hour.
struct F2LayerParams {
  double foF2Mhz = 0.0;
  double m3000F2Value = 0.0;
  double gyroFreqMhz = 0.0;
  double f2MufLongHopMhz = 0.0;  // 1.1 x foF2 x M(3000)F2
  double foF2ReducedMhz = 0.0;   // foF2 / FOT ratio x 0.96
};

// The model at any place: latDeg, longDeg in degrees (north, east; longitude
// within -180..180), utcHour 1..24, month 1..12.
F2LayerParams computeF2LayerParamsAt(const CoefficientTables& tables, int month,
                                     double sunspotNumber, double latDeg,
                                     double longDeg, int utcHour);

// The steps of the model, each at the place and hour it names.

// Latitude (degrees) relative to a dipole pole at about 78.5 N, 69.0 W.
double geomagneticLatitudeDeg(double latDeg, double longDeg);

// Local time at longDeg rounded to a whole hour, 1..24 (24 is midnight).
int localHour(int utcHour, double longDeg);

// foF2 (MHz) at signed geomagnetic latitude geomagLatDeg and local hour.
double foF2MhzAt(const CoefficientTables& tables, int month, double sunspotNumber,
                 double geomagLatDeg, int localHour);

// M(3000)F2 at geographic latitude latDeg and local hour.
double m3000F2At(const CoefficientTables& tables, int month, double sunspotNumber,
                 double latDeg, int localHour);

// Ratio of foF2 to the critical frequency of the FOT at latDeg and local hour.
double fotRatioAt(const CoefficientTables& tables, int month, double latDeg,
                  int localHour);

// The model at control point k of the current pass.
F2LayerParams computeF2LayerParams(const PassState& s, int utcHour, int k);

}  // namespace ionhop
