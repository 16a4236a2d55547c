#pragma once

#include <cstdint>
#include <vector>

// The fitting corpus of the path-MUF fit: great-circle paths drawn from a
// fixed seed, so that every run draws the same ones. Site 1 is uniform over
// the sphere, the bearing uniform, the length uniform in 100 .. 20,000 km;
// the month and the sunspot number (0 .. 200) are drawn with each path, and
// every path is taken at all 24 UTC hours. A fixed share of the paths is
// held out of the fit to measure it.
namespace ionhop::coeffs {

inline constexpr double kCorpusShortestPathKm = 100.0;
inline constexpr double kCorpusLongestPathKm = 20000.0;
inline constexpr double kCorpusHighestSunspotNumber = 200.0;
// One path in this many is held out.
inline constexpr int kHeldOutEvery = 4;

struct CorpusPath {
  double lat1Deg = 0.0, long1Deg = 0.0;  // site 1, degrees north / east
  double lat2Deg = 0.0, long2Deg = 0.0;  // site 2, longitude -180..180
  double lengthKm = 0.0;                 // as drawn, on a sphere of radius 6371 km
  int month = 1;                         // 1..12
  double sunspotNumber = 0.0;
  bool heldOut = false;
};

std::vector<CorpusPath> drawPathCorpus(int pathCount, std::uint64_t seed);

// The site at distanceKm (sphere of radius 6371 km) from a site along
// bearingDeg (clockwise from north); longitude within -180..180.
void siteAlongBearing(double latDeg, double longDeg, double bearingDeg, double distanceKm,
                      double& latOutDeg, double& longOutDeg);

}  // namespace ionhop::coeffs
