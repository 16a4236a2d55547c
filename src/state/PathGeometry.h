#pragma once

#include <cstdint>

namespace ionhop {

// Geometry of the path of the current pass (short or long great circle),
// each field written by the step named beside it.
struct PathGeometry {
  // computePathAndHops
  double lat1Rad = 0.0, long1Rad = 0.0;  // site 1, rad
  double lat2Rad = 0.0, long2Rad = 0.0;  // site 2, rad
  double declinationRad = 0.0;   // solar declination of the month, rad
  double shortPathAngle = 0.0;   // central angle of the short path, rad, 0..pi
  double pathAngle = 0.0;        // central angle of the path of this pass, rad
  double pathLengthKm = 0.0;     // km
  std::int16_t eHopCount = 1, fHopCount = 1;
  double eHopKm = 0.0, fHopKm = 0.0;  // km
  // computeAbsorptionGeometry
  std::int16_t absHopCount = 1;
  double slantPathKm = 0.0;           // whole slant ray path of the absorption hops, km
  double absorptionPathFactor = 0.0;  // MHz
  double solarActivityFactor = 0.0;   // no unit
  double lufFloorMhz = 0.0;           // MHz
  double lufThresholdMhz = 0.0;       // MHz
  // computeAzimuths: deg clockwise from north, at each site toward the other
  double azimuth1Deg = 0.0, azimuth2Deg = 0.0;
  // computeControlPoints: no unit
  double eDistanceFactor = 0.0, fDistanceFactor = 0.0;
  double orientCoefRatio = 0.0, orientCoefCubeRoot = 0.0, orientCoefMinSq = 0.0;
};

}  // namespace ionhop
