#include "MapTargets.h"

#include <vector>

#include "ccir/CcirEvaluation.h"
#include "ModelDipole.h"
#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

constexpr double kHoursPerDay = 24.0;
constexpr double kFullCircleDeg = 360.0;
constexpr double kKhzPerMhz = 1000.0;
constexpr int kHalfYearMonths = 6;

// The coefficient sets of every month and level, mixed once.
std::vector<SolarMixedMaps> allMonthLevels(const CcirMaps& maps) {
  std::vector<SolarMixedMaps> mixed;
  mixed.reserve(kMonths * kSolarLevels);
  for (int m = 0; m < kMonths; ++m)
    for (int level = 0; level < kSolarLevels; ++level)
      mixed.push_back(mixSolarLevels(maps.month[m], level * kUpperLevelSunspotNumber));
  return mixed;
}

// Universal time (0..24) at which the local time at a longitude is localHour.
double universalHour(int localHour, double longDeg) {
  double ut = localHour - longDeg / kDegPerHour;
  while (ut < 0.0) ut = ut + kHoursPerDay;
  while (ut >= kHoursPerDay) ut = ut - kHoursPerDay;
  return ut;
}

}  // namespace

int calendarMonthOfHemisphereMonth(int hemisphere, int hemisphereMonth) {
  if (hemisphere == 0) return hemisphereMonth;
  const int m = hemisphereMonth - kHalfYearMonths;
  return m < 1 ? m + kMonths : m;
}

std::unique_ptr<FoF2CircleMeans> computeFoF2CircleMeans(const CcirMaps& maps,
                                                        const ModipGrid& modip) {
  auto means = std::make_unique<FoF2CircleMeans>();
  const std::vector<SolarMixedMaps> mixed = allMonthLevels(maps);
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere) {
    const double sign = hemisphere == 0 ? 1.0 : -1.0;
    for (int G = 0; G <= kGeomagLatSteps; ++G) {
      for (int k = 0; k < kLongitudeSamples; ++k) {
        const GeographicPlace place =
            placeAtGeomagnetic(sign * G, k * kFullCircleDeg / kLongitudeSamples);
        const GeographicFunctions geo = geographicFunctions(
            modipAt(modip, place.latDeg, place.longDeg), place.latDeg, place.longDeg);
        DiurnalSeries series[kMonths][kSolarLevels];
        for (int m = 0; m < kMonths; ++m)
          for (int level = 0; level < kSolarLevels; ++level)
            fillFoF2Series(mixed[m * kSolarLevels + level], geo, series[m][level]);
        for (int H = 1; H <= 24; ++H) {
          const TimeHarmonics time = timeHarmonics(universalHour(H, place.longDeg));
          for (int m1 = 1; m1 <= kMonths; ++m1) {
            const int m = calendarMonthOfHemisphereMonth(hemisphere, m1) - 1;
            for (int level = 0; level < kSolarLevels; ++level) {
              double& mean = means->kHz[hemisphere][level][m1 - 1][H - 1][G];
              mean = mean + foF2FromSeries(series[m][level], time) * kKhzPerMhz / kLongitudeSamples;
            }
          }
        }
      }
    }
  }
  return means;
}

std::unique_ptr<M3000LatitudeMeans> computeM3000LatitudeMeans(const CcirMaps& maps,
                                                              const ModipGrid& modip) {
  auto means = std::make_unique<M3000LatitudeMeans>();
  const std::vector<SolarMixedMaps> mixed = allMonthLevels(maps);
  for (int latIndex = 0; latIndex <= kGeoLatSteps; ++latIndex) {
    const double latDeg = latIndex - kGeoLatSteps / 2;
    for (int k = 0; k < kLongitudeSamples; ++k) {
      const double longDeg = -kFullCircleDeg / 2.0 + k * kFullCircleDeg / kLongitudeSamples;
      const GeographicFunctions geo =
          geographicFunctions(modipAt(modip, latDeg, longDeg), latDeg, longDeg);
      DiurnalSeries series[kMonths][kSolarLevels];
      for (int m = 0; m < kMonths; ++m)
        for (int level = 0; level < kSolarLevels; ++level)
          fillM3000Series(mixed[m * kSolarLevels + level], geo, series[m][level]);
      for (int H = 1; H <= 24; ++H) {
        const TimeHarmonics time = timeHarmonics(universalHour(H, longDeg));
        for (int m = 0; m < kMonths; ++m) {
          for (int level = 0; level < kSolarLevels; ++level) {
            double& mean = means->value[level][m][H - 1][latIndex];
            mean = mean + m3000FromSeries(series[m][level], time) / kLongitudeSamples;
          }
        }
      }
    }
  }
  return means;
}

}  // namespace ionhop::coeffs
