#pragma once

// The antenna models over ground, each as a linear power gain (a ratio to the
// isotrope, 0 in an exact null), before the efficiency and the floor.
// elevationRad is in (0, pi/2], azimuthRad the ray's azimuth from the main
// beam (radians), freqMhz > 0.

#include "ionhop/Antenna.h"

namespace ionhop {

// Horizontal half-wave dipole at heightM, broadside along azimuth 0.
double dipoleGainRatio(double heightM, GroundType ground, double elevationRad, double azimuthRad,
                       double freqMhz);

// Quarter-wave vertical monopole with its base on the ground (no azimuth dependence).
double verticalGainRatio(GroundType ground, double elevationRad, double freqMhz);

// Inverted V: apex at heightM, quarter-wave legs drooping droopDeg below the
// horizontal, broadside along azimuth 0.
double invertedVGainRatio(double heightM, double droopDeg, GroundType ground, double elevationRad,
                          double azimuthRad, double freqMhz);

// Three-element Yagi: the dipole at heightM times the forward gain and the
// reflector pair's array factor, forward along azimuth 0.
double yagi3GainRatio(double heightM, double forwardGainDbd, double frontToBackDb,
                      GroundType ground, double elevationRad, double azimuthRad, double freqMhz);

// Radiation resistance of a half-wave dipole in free space, referred to its
// current maximum: 30 Cin(2 pi) = 73.13 ohm, Cin(x) = integral_0^x (1 - cos t) / t dt.
double halfWaveDipoleResistanceOhm();

}  // namespace ionhop
