#pragma once

namespace ionhop {

struct Bearings {
  double bearingAtA = 0.0;  // deg, at A toward B, clockwise from north, 0..360
  double bearingAtB = 0.0;  // deg, at B toward A
};

// Bearings at both ends of the arc A-B (radians in; arcAB the central angle).
Bearings greatCircleBearings(double latA, double longA, double latB, double longB,
                             double arcAB);

}  // namespace ionhop
