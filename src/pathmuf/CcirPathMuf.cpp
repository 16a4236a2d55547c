#include "pathmuf/CcirPathMuf.h"

#include "pathmuf/CcirMapSources.h"
#include "pathmuf/PathMufRules.h"
#include "state/PredictionGuard.h"

namespace ionhop {

void applyCcirPathMuf(PassState& s) {
  const Circuit& c = s.circuit;
  HourTables& t = s.hours;
  const GridCcirSource source(*s.ccirGrid);
  PathIonosphere path(source, c.lat1, c.long1, c.lat2, c.long2, c.month, c.sunspotNumber,
                      s.pathSelector == 'L');
  const PathMufRule rule =
      c.method == PathMethod::kCcirP533 ? PathMufRule::kP533 : PathMufRule::kCcirReport340;
  const double midpointKm = 0.5 * path.lengthKm();
  for (int h = 1; h <= kHours; ++h) {
    const PathMuf muf = pathBasicMuf(path, h, rule);
    requireFiniteAbove0(muf.mufMhz, "a MUF of the CCIR maps (MHz)", h, 1);
    const double ratio = muf.mufMhz / t.mufMhz[h];
    t.mufMhz[h] = muf.mufMhz;
    t.fotMhz[h] = t.fotMhz[h] * ratio;
    t.upperLimitMhz[h] = t.upperLimitMhz[h] * ratio;
    t.eMufMhz[h] = muf.eMufMhz;
    t.m3000F2[h] = path.ionosphereAt(midpointKm, h).m3000F2;
  }
}

}  // namespace ionhop
