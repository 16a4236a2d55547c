#pragma once

// The formulas of the published ITU-R method for the median basic MUF of an
// HF path (Recommendation ITU-R P.533), from the F2-layer critical frequency
// foF2 (MHz), the propagation factor M = M(3000)F2, the E-layer critical
// frequency foE (MHz) and the electron gyrofrequency fH (MHz) at a control
// point. PathMufTarget.h applies them along a path, with foF2 and M(3000)F2
// from the CCIR maps; this file holds the formulas alone.
namespace ionhop {

// The method's earth radius, and its limits on hops.
inline constexpr double kMethodEarthRadiusKm = 6371.0;
inline constexpr double kLongestBasicHopKm = 4000.0;
inline constexpr double kMethodMinElevationDeg = 3.0;
// Paths up to this length are worked by the hop-length method, longer ones
// by the long-path method (fD between vertical incidence and 4000 km).
inline constexpr double kShortMethodMaxPathKm = 9000.0;
// Reflection height of the long-path method's hops, and of E modes.
inline constexpr double kLongMethodHeightKm = 300.0;
inline constexpr double kEModeHeightKm = 110.0;
// Paths below this length may be carried by an E mode.
inline constexpr double kEModeMaxPathKm = 4000.0;

// x = foF2 / foE, at least 2; 2 when foE is 0 (night).
double criticalRatioX(double foF2Mhz, double foEMhz);

// B = M - 0.124 + (M^2 - 4) (0.0215 + 0.005 sin(7.854 / x - 1.9635)): the
// ratio F2(3000)MUF / foF2 corrected for the E layer's retardation.
double factorB(double m3000F2, double x);

// dmax (km): the longest F2 hop at this control point,
// 4780 + (12610 + 2140 / x^2 - 49720 / x^4 + 688900 / x^6) (1 / B - 0.303),
// at most 4000 km.
double maxHopKm(double x, double B);

// Cd(d): the MUF's distance curve, 0.74 - 0.591 Z - 0.424 Z^2 - 0.090 Z^3 +
// 0.088 Z^4 + 0.181 Z^5 + 0.096 Z^6 with Z = 1 - 2 d / dmax. Cd is 0 at
// d = 0 and 1 at d = dmax.
double distanceCurveCd(double hopKm, double dmaxKm);

// What one control point contributes: foF2, M(3000)F2, foE and fH there.
struct ControlPointIonosphere {
  double foF2Mhz = 0.0;
  double m3000F2 = 0.0;
  double foEMhz = 0.0;
  double gyroMhz = 0.0;
};

// F2(d)MUF = (1 + (Cd(d') / Cd(3000)) (B - 1)) foF2 + (fH / 2) (1 - d / dmax),
// d' = min(d, dmax), with B of this control point and the given dmax.
double f2HopMufMhz(const ControlPointIonosphere& cp, double hopKm, double dmaxKm);

// Mirror-reflection height hr = min(1490 / M - 176, 500) km.
double mirrorHeightKm(double m3000F2);

// The incidence angle (rad) at height heightKm of a hop of ground length
// hopKm: tan i = sin(theta) / (1 + h / R0 - cos(theta)), theta = hop / (2 R0).
double incidenceAngleRad(double hopKm, double heightKm);

// The longest hop at the method's 3-degree elevation from a reflection
// height: 2 R0 (pi / 2 - delta - i) with sin i = R0 cos(delta) / (R0 + h);
// at most 4000 km.
double longestHopKm(double heightKm);

// fD of the long-path method, a polynomial in the hop length dM (km): 0 at
// 0 km, about 1 at 4000 km.
double longPathDistanceFactor(double hopKm);

// Half the gyro term: a centred dipole's gyrofrequency at 300 km,
// 0.8 sqrt(1 + 3 sin^2 Phi) MHz at the surface times (R0 / (R0 + 300))^3,
// at geomagnetic latitude Phi (degrees).
double dipoleGyroMhzAt300Km(double geomagLatDeg);

// foE (MHz) of the CCIR formula 0.9 ((180 + 1.44 R12) cos chi)^0.25 by day,
// 0 when the sun is below the horizon (cosChi <= 0).
double ccirFoEMhz(double sunspotNumber, double cosChi);

}  // namespace ionhop
