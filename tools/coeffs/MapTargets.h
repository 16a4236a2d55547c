#pragma once

#include <memory>

#include "ccir/CcirMaps.h"
#include "ccir/ModipGrid.h"

// What the tables are fitted to: the maps averaged over longitude along the
// circles on which the model is constant in longitude, at the model's local
// hours. The model's foF2 depends on the place only through the geomagnetic
// latitude of its dipole, its M(3000)F2 and FOT ratio only through the
// geographic latitude.
namespace ionhop::coeffs {

inline constexpr int kGeomagLatSteps = 90;    // |geomagnetic latitude| 0, 1, ..., 90 degrees
inline constexpr int kGeoLatSteps = 180;      // geographic latitude -90, -89, ..., 90 degrees
inline constexpr int kLongitudeSamples = 72;  // 5-degree spacing along each circle
inline constexpr int kHemispheres = 2;        // 0 northern, 1 southern (geomagnetic)

// Calendar month (1..12) of month m1 of a geomagnetic hemisphere: the model
// counts the southern hemisphere's months six months on.
int calendarMonthOfHemisphereMonth(int hemisphere, int hemisphereMonth);

// Mean map foF2 in kHz along each geomagnetic latitude circle, at every local
// hour H = 1..24 (local time H:00), month m1 of the hemisphere and level.
struct FoF2CircleMeans {
  // [hemisphere][level][m1 - 1][H - 1][|g| in degrees]
  double kHz[kHemispheres][kSolarLevels][kMonths][24][kGeomagLatSteps + 1] = {};
};

// Mean map M(3000)F2 along each geographic latitude circle.
struct M3000LatitudeMeans {
  // [level][calendar month - 1][H - 1][latitude + 90]
  double value[kSolarLevels][kMonths][24][kGeoLatSteps + 1] = {};
};

std::unique_ptr<FoF2CircleMeans> computeFoF2CircleMeans(const CcirMaps& maps,
                                                        const ModipGrid& modip);
std::unique_ptr<M3000LatitudeMeans> computeM3000LatitudeMeans(const CcirMaps& maps,
                                                              const ModipGrid& modip);

}  // namespace ionhop::coeffs
