#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ccir/CcirMaps.h"
#include "ccir/ModipGrid.h"

// foF2 and M(3000)F2 of the CCIR maps, evaluated once for one month and
// sunspot number at every node of a latitude/longitude grid and every UTC
// hour 1..24, and interpolated between the nodes: the maps cost some 1500
// multiply-adds a place, far more than a prediction can spend on each of its
// control points.
namespace ionhop {

inline constexpr int kGridHours = 24;

// The maps and the modip grid that their evaluation needs.
struct CcirData {
  CcirMaps maps;
  ModipGrid modip;
};

// Reads ccirDir/ccirNN.asc and ccirDir/modip/modip2001_wrapped.asc (CCIR
// foF2); returns an empty string on success, else a one-line message naming
// the file.
std::string readCcirData(const std::string& ccirDir, CcirData& data);

// Where the maps are looked for: $IONHOP_CCIR_DIR when set, else the shipped
// share/ionhop/ccir (ionhop/ShippedData.h; the build tree's links to
// data/ccir); empty when there is none.
std::string ccirDataDir();

// The maps of ccirDataDir(), read once per process (thread-safe). Throws
// std::runtime_error naming the directory (or the folders looked in) when
// they cannot be read.
std::shared_ptr<const CcirData> sharedCcirData();

// The grid: nodes every stepDeg degrees from -90 to 90 in latitude and from
// -180 to 180 - stepDeg in longitude (wrapping), each holding the 24 hourly
// values of foF2 (MHz) and of M(3000)F2, hour h at index h - 1.
struct CcirHourlyGrid {
  int month = 0;
  double sunspotNumber = 0.0;
  double stepDeg = 0.0;
  int rows = 0;     // latitude nodes, south to north
  int columns = 0;  // longitude nodes, west to east
  std::vector<float> foF2Mhz;  // [(row * columns + column) * 24 + hour - 1]
  std::vector<float> m3000F2;
};

// The node spacing of the grid a prediction uses, degrees.
inline constexpr double kCcirGridStepDeg = 1.5;

// Evaluates the maps of month (1..12) at sunspotNumber at every node.
CcirHourlyGrid makeCcirHourlyGrid(const CcirData& data, int month, double sunspotNumber,
                                  double stepDeg = kCcirGridStepDeg);

// The grid of month and sunspotNumber from the shared maps, made on first use
// and kept for later predictions of the same month and sunspot number (a few
// at a time; thread-safe). Throws as sharedCcirData().
std::shared_ptr<const CcirHourlyGrid> sharedCcirHourlyGrid(int month, double sunspotNumber);

// foF2 (MHz) and M(3000)F2 at latitude latDeg, longitude longDeg (any range),
// UTC hours 1..24 into foF2Mhz[1..24] and m3000F2[1..24]: bicubic (Catmull-Rom)
// interpolation between the 4 x 4 nodes around the place; across a pole the
// nodes continue on the far meridian.
void interpolateCcirHourlyGrid(const CcirHourlyGrid& grid, double latDeg, double longDeg,
                               double (&foF2Mhz)[kGridHours + 1],
                               double (&m3000F2)[kGridHours + 1]);

}  // namespace ionhop
