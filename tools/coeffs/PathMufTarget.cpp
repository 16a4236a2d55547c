#include "PathMufTarget.h"

#include "pathmuf/CcirMapSources.h"
#include "pathmuf/PathMufRules.h"

namespace ionhop::coeffs {

void targetPathMufMhz(const CcirMaps& maps, const ModipGrid& modip, const CorpusPath& path,
                      double (&mufMhz)[kPathHours + 1]) {
  const DirectCcirSource source(maps.month[path.month - 1], modip, path.sunspotNumber);
  PathIonosphere points(source, path.lat1Deg, path.long1Deg, path.lat2Deg, path.long2Deg,
                        path.month, path.sunspotNumber);
  mufMhz[0] = 0.0;
  for (int h = 1; h <= kPathHours; ++h)
    mufMhz[h] = pathBasicMuf(points, h, PathMufRule::kP533).mufMhz;
}

}  // namespace ionhop::coeffs
