#include "PathCorpus.h"

#include <cmath>

#include "ccir/CcirMaps.h"
#include "pathmuf/PathMufFormulas.h"
#include "SeededSequence.h"
#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;

}  // namespace

void siteAlongBearing(double latDeg, double longDeg, double bearingDeg, double distanceKm,
                      double& latOutDeg, double& longOutDeg) {
  const double phi = degToRad(latDeg);
  const double beta = degToRad(bearingDeg);
  const double delta = distanceKm / kMethodEarthRadiusKm;
  const double sinPhi2 =
      std::sin(phi) * std::cos(delta) + std::cos(phi) * std::sin(delta) * std::cos(beta);
  const double phi2 = std::asin(std::fmax(-1.0, std::fmin(1.0, sinPhi2)));
  const double dLong = std::atan2(std::sin(beta) * std::sin(delta) * std::cos(phi),
                                  std::cos(delta) - std::sin(phi) * sinPhi2);
  double long2 = longDeg + radToDeg(dLong);
  while (long2 > kHalfCircleDeg) long2 = long2 - kFullCircleDeg;
  while (long2 < -kHalfCircleDeg) long2 = long2 + kFullCircleDeg;
  latOutDeg = radToDeg(phi2);
  longOutDeg = long2;
}

std::vector<CorpusPath> drawPathCorpus(int pathCount, std::uint64_t seed) {
  SeededSequence random(seed);
  std::vector<CorpusPath> paths(static_cast<std::size_t>(pathCount));
  for (int n = 0; n < pathCount; ++n) {
    CorpusPath& p = paths[static_cast<std::size_t>(n)];
    p.lat1Deg = radToDeg(std::asin(2.0 * random.next() - 1.0));
    p.long1Deg = kFullCircleDeg * random.next() - kHalfCircleDeg;
    const double bearingDeg = kFullCircleDeg * random.next();
    p.lengthKm =
        kCorpusShortestPathKm + (kCorpusLongestPathKm - kCorpusShortestPathKm) * random.next();
    p.month = 1 + static_cast<int>(kMonths * random.next());
    p.sunspotNumber = kCorpusHighestSunspotNumber * random.next();
    p.heldOut = n % kHeldOutEvery == kHeldOutEvery - 1;
    siteAlongBearing(p.lat1Deg, p.long1Deg, bearingDeg, p.lengthKm, p.lat2Deg, p.long2Deg);
  }
  return paths;
}

}  // namespace ionhop::coeffs
