#pragma once

#include "coefficients/CoefficientTables.h"
#include "state/PassState.h"

namespace ionhop {

// The MUF and the FOT of a long F2 hop are 1.1 times those for 3000 km.
inline constexpr double kLongHopFactor = 1.1;

// The MUF of an F2 hop at a control point, MHz: from the critical frequency
// plus half the gyro term (vertical incidence, fD = 0) toward the long-hop
// MUF, 1.1 x the critical frequency x M(3000)F2 (fD = 1), by the F-hop
// distance factor fD (0..1, no unit; DistanceFactors.h):
//   fz = fc + fH / 2,  MUF = fz + (1.1 fc M(3000)F2 - fz) fD.
// With fc = foF2 it is the control point's MUF, with fc = foF2ReducedMhz its
// FOT. criticalMhz and gyroFreqMhz in MHz, m3000F2 without unit.
// Source: the basic MUF fBM of ITU-R P.533-12, Annex 1, Section 5.3.
inline double hopMufMhz(double criticalMhz, double m3000F2, double gyroFreqMhz,
                        double fDistanceFactor) {
  const double fz = 0.5 * gyroFreqMhz + criticalMhz;
  return fz + (criticalMhz * m3000F2 * kLongHopFactor - fz) * fDistanceFactor;
}

// The FOT critical frequency is foF2 / FOT ratio reduced by this factor.
inline constexpr double kFotReduction = 0.96;

// Latitude rule of the FOT ratio: the latitude is held within these limits,
// and the ratio follows one line below the hinge and another above it.
inline constexpr double kFotLatLowDeg = 15.0;
inline constexpr double kFotLatHighDeg = 75.0;
inline constexpr double kFotLatHingeDeg = 40.0;

// F2-layer results at one control point and hour, from this model's own
// coefficient tables (CoefficientTables.h; not the CCIR maps).
struct F2LayerParams {
  double foF2Mhz = 0.0;          // MHz
  double m3000F2Value = 0.0;     // no unit
  double gyroFreqMhz = 0.0;      // MHz, the gyro term of the place
  double foF2ReducedMhz = 0.0;   // MHz, foF2 / FOT ratio x 0.96
};

// The model at any place: latDeg, longDeg in degrees (north, east; longitude
// within -180..180), utcHour 1..24, month 1..12.
F2LayerParams computeF2LayerParamsAt(const CoefficientTables& tables, int month,
                                     double sunspotNumber, double latDeg,
                                     double longDeg, int utcHour);

// The steps of the model, each at the place and hour it names.

// The model's dipole: sin g = kDipoleEquatorialComponent cos(phi)
// cos(lambda + kDipoleLongitudeShiftRad) + kDipoleAxialComponent sin(phi),
// a pole at about 78.5 N, 69.0 W. The axis vector is a hair short of unit
// length, so |g| never quite reaches 90 degrees. The coefficient tool maps
// along the same circles.
inline constexpr double kDipoleEquatorialComponent = 0.1994;
inline constexpr double kDipoleAxialComponent = 0.9799;
inline constexpr double kDipoleLongitudeShiftRad = 1.204;

// Latitude (degrees) relative to a dipole pole at about 78.5 N, 69.0 W.
double geomagneticLatitudeDeg(double latDeg, double longDeg);

// The largest geomagnetic latitude (degrees) geomagneticLatitudeDeg reaches
// anywhere, about 89.658: the dipole terms' squares sum to just under 1, so
// the sine never reaches 1.
double maxGeomagneticLatitudeDeg();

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

// The model split by what varies: the terms of a place, the same for all 24
// hours, and the steps that need the hour. Each hour's result equals, bit for
// bit, that of the whole model at the place and hour.

// foF2 terms of a place: hemisphere, seasons, bands and their weights, the
// polar base value and the monthly factor of each sunspot level.
struct FoF2PlaceTerms {
  double x = 0.0;  // sunspot number / 100
  int hemisphere = 1;
  int season = 1, nextSeason = 1;
  double seasonWeight = 0.0;
  int band20 = 1;
  double band20Weight = 0.0;
  bool polar = false;            // geomagnetic latitude beyond 60 degrees
  double polarValue[3] = {};     // by sunspot level, when polar
  double monthFactor[3] = {};    // by sunspot level
};

// M(3000)F2 terms of a place: latitude weight and the noon increment.
struct M3000PlaceTerms {
  double x = 0.0;  // sunspot number / 100
  double latWeight = 0.0;
  double noonIncrement = 0.0;
};

// FOT ratio terms of a place: season class and the limited latitude.
struct FotRatioPlaceTerms {
  int seasonClass = 1;
  double limitedLatDeg = 0.0;
};

// Everything of the model at one place that does not depend on the hour.
struct F2PlaceTerms {
  double longDeg = 0.0;
  FoF2PlaceTerms foF2;
  M3000PlaceTerms m3000;
  FotRatioPlaceTerms fotRatio;
  double gyroFreqMhz = 0.0;
};

FoF2PlaceTerms foF2PlaceTermsAt(const CoefficientTables& tables, int month,
                                double sunspotNumber, double geomagLatDeg);
double foF2MhzAtHour(const CoefficientTables& tables, const FoF2PlaceTerms& t, int localHour);

M3000PlaceTerms m3000PlaceTermsAt(const CoefficientTables& tables, int month,
                                  double sunspotNumber, double latDeg);
double m3000F2AtHour(const CoefficientTables& tables, const M3000PlaceTerms& t, int localHour);

FotRatioPlaceTerms fotRatioPlaceTermsAt(int month, double latDeg);
double fotRatioAtHour(const CoefficientTables& tables, const FotRatioPlaceTerms& t,
                      int localHour);

// The terms of the place latDeg, longDeg (degrees, longitude within -180..180).
F2PlaceTerms f2PlaceTermsAt(const CoefficientTables& tables, int month, double sunspotNumber,
                            double latDeg, double longDeg);

// The model at the place of t and UTC hour utcHour 1..24.
F2LayerParams f2LayerParamsAtHour(const CoefficientTables& tables, const F2PlaceTerms& t,
                                  int utcHour);

// The model at control point k of the current pass.
//   reads: circuit.month, circuit.sunspotNumber, cp.cpLat[k], cp.cpLong[k]
//          (deg), the coefficient tables; writes nothing
F2LayerParams computeF2LayerParams(const PassState& s, int utcHour, int k);

}  // namespace ionhop
