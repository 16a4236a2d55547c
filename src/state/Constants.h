#pragma once

// Physical and numerical constants shared by every subsystem.
namespace ionhop {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = kPi / 2.0;

// The earth is a sphere of this radius.
inline constexpr double kEarthRadiusKm = 6371.2;

// Degrees to radians as x * pi / 180, in that order, so every caller rounds alike.
inline double degToRad(double deg) { return deg * kPi / 180.0; }

// Radians to degrees as x * 180 / pi.
inline double radToDeg(double rad) { return rad * 180.0 / kPi; }

// The earth turns 15 degrees of longitude an hour; local noon is hour 12.
inline constexpr double kDegPerHour = 15.0;
inline constexpr int kNoonHour = 12;

// Reflection height of an E-layer mode.
inline constexpr double kEReflectionHeightKm = 110.0;

// The circuit file gives the power in watts, the model uses kW.
inline constexpr double kWattsPerKw = 1000.0;

// Decimal logarithm as the model forms it: ln(x) / 2.30259 (not ln 10).
inline constexpr double kLn10Approx = 2.30259;

}  // namespace ionhop
