#pragma once

#include "ccir/CcirEvaluation.h"
#include "ccir/CcirHourlyGrid.h"
#include "pathmuf/PathIonosphere.h"

// The two ways a path takes foF2 and M(3000)F2 from the CCIR maps.
namespace ionhop {

// The maps evaluated at the place itself (the reference: exact to the maps).
class DirectCcirSource final : public DailyMapSource {
 public:
  DirectCcirSource(const CcirMonthMaps& month, const ModipGrid& modip, double sunspotNumber);
  void valuesAt(double latDeg, double longDeg, DailyMapValues& out) const override;

 private:
  const ModipGrid& modip_;
  SolarMixedMaps mixed_;
};

// The maps interpolated in a precomputed grid (fast; the grid's month and
// sunspot number).
class GridCcirSource final : public DailyMapSource {
 public:
  explicit GridCcirSource(const CcirHourlyGrid& grid) : grid_(grid) {}
  void valuesAt(double latDeg, double longDeg, DailyMapValues& out) const override {
    interpolateCcirHourlyGrid(grid_, latDeg, longDeg, out.foF2Mhz, out.m3000F2);
  }

 private:
  const CcirHourlyGrid& grid_;
};

}  // namespace ionhop
