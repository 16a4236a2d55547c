#pragma once

#include <cstdint>

namespace ionhop {

// Geometry of the path of the current pass (short or long great circle).
struct PathGeometry {
  double lat1Rad = 0.0, long1Rad = 0.0;
  double lat2Rad = 0.0, long2Rad = 0.0;
  double declinationRad = 0.0;   // solar declination of the month
  double shortPathAngle = 0.0;   // central angle of the short path, 0..pi
  double pathAngle = 0.0;        // central angle of the path of this pass
  double pathLengthKm = 0.0;
  std::int16_t eHopCount = 1, fHopCount = 1;
  double eHopKm = 0.0, fHopKm = 0.0;
  std::int16_t absHopCount = 1;
  double slantPathKm = 0.0;          // whole slant ray path of the absorption hops
  double absorptionPathFactor = 0.0;
  double solarActivityFactor = 0.0;
  double lufFloorMhz = 0.0;
  double lufThresholdMhz = 0.0;
  double azimuth1Deg = 0.0, azimuth2Deg = 0.0;
  double eDistanceFactor = 0.0, fDistanceFactor = 0.0;
  double orientCoefRatio = 0.0, orientCoefCubeRoot = 0.0, orientCoefMinSq = 0.0;
};

}  // namespace ionhop
