#pragma once

#include <cstdint>
#include <string>

#include "ccir/CcirMaps.h"
#include "ErrorStats.h"
#include "MapTargets.h"
#include "ccir/ModipGrid.h"
#include "coefficients/CoefficientTables.h"

// Accuracy of a set of coefficient tables, evaluated with the project's own
// F2-layer model (computeF2LayerParamsAt):
// - against the longitude means the tables are fitted to, by hemisphere,
//   sunspot level and latitude band;
// - against the full maps at random places and hours, where the model's want
//   of any longitude dependence beyond the geomagnetic latitude shows.
namespace ionhop::coeffs {

// Latitude bands of the report: 0-20, 20-40, 40-60, 60-90 degrees, then all.
inline constexpr int kReportBands = 4;
inline constexpr int kAllLatitudes = kReportBands;
int reportBandOf(double absLatDeg);

struct FittedAccuracy {
  // foF2 by geomagnetic hemisphere and |geomagnetic latitude| band.
  ErrorStats foF2[kHemispheres][kSolarLevels][kReportBands + 1];
  // M(3000)F2 by geographic hemisphere (the equator counts as south, as the
  // model counts its months) and |geographic latitude| band.
  ErrorStats m3000[kHemispheres][kSolarLevels][kReportBands + 1];
};

FittedAccuracy fittedAccuracy(const CoefficientTables& tables, const FoF2CircleMeans& foF2Means,
                              const M3000LatitudeMeans& m3000Means);

struct MapAccuracy {
  int places = 0;
  // By sunspot level and |geomagnetic latitude| band of the model's dipole.
  ErrorStats foF2[kSolarLevels][kReportBands + 1];
  ErrorStats m3000[kSolarLevels][kReportBands + 1];
  ErrorStats muf3000[kSolarLevels][kReportBands + 1];  // foF2 x M(3000)F2
  // The control point's MUF of the hourly MUF step for one F hop of 3000 km.
  ErrorStats cpMuf3000Hop[kSolarLevels][kReportBands + 1];
};

// The model against the maps at `places` random places (uniform over the
// sphere), months and UTC hours 1..24 drawn from a fixed seed, each at
// sunspot numbers 0 and 100. Both of the model's MUFs for 3000 km, its own
// foF2 x M(3000)F2 (the long-hop MUF / 1.1) and the control-point MUF of a
// 3000 km F hop (from foF2 plus half the gyro term towards the long-hop MUF
// by the hop's distance factor), are compared with the map's
// foF2 x M(3000)F2 at the same place and hour.
MapAccuracy fullMapAccuracy(const CoefficientTables& tables, const CcirMaps& maps,
                            const ModipGrid& modip, int places, std::uint64_t seed);

std::string accuracyReportText(const FittedAccuracy& fitted, const MapAccuracy& full);

}  // namespace ionhop::coeffs
