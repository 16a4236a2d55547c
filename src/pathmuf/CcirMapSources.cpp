#include "pathmuf/CcirMapSources.h"

namespace ionhop {

DirectCcirSource::DirectCcirSource(const CcirMonthMaps& month, const ModipGrid& modip,
                                   double sunspotNumber)
    : modip_(modip), mixed_(mixSolarLevels(month, sunspotNumber)) {}

void DirectCcirSource::valuesAt(double latDeg, double longDeg, DailyMapValues& out) const {
  const DiurnalSeries series =
      diurnalSeries(mixed_, geographicFunctions(modipAt(modip_, latDeg, longDeg), latDeg, longDeg));
  for (int h = 1; h <= kPathMufHours; ++h) {
    const TimeHarmonics time = timeHarmonics(h);
    out.foF2Mhz[h] = foF2FromSeries(series, time);
    out.m3000F2[h] = m3000FromSeries(series, time);
  }
}

}  // namespace ionhop
