#pragma once

#include <string>

// Modified dip latitude (modip) mu, with tan mu = I / sqrt(cos phi) for the
// magnetic inclination I and geographic latitude phi, tabulated on a 5 x 10
// degree grid padded by one row and column on every side, and interpolated by
// cubics through four nodes in latitude, then in longitude.
namespace ionhop {

inline constexpr int kModipRows = 39;     // latitude -95 + 5 r
inline constexpr int kModipColumns = 39;  // longitude -190 + 10 q

struct ModipGrid {
  double modipDeg[kModipRows][kModipColumns] = {};
};

// Reads modip/modip2001_wrapped.asc; returns an empty string on success, else
// a one-line message naming the file.
std::string readModipGrid(const std::string& path, ModipGrid& grid);

// Modip in degrees at a geographic latitude and east longitude (any range).
double modipAt(const ModipGrid& grid, double latDeg, double longDeg);

}  // namespace ionhop
