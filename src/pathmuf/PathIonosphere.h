#pragma once

#include <vector>

#include "geometry/SolarZenith.h"
#include "pathmuf/PathMufFormulas.h"

// The ionosphere along one great-circle path, as the path-MUF rules
// (PathMufRules.h) read it: foF2 and M(3000)F2 at any point of the path for
// the 24 UTC hours, foE from the CCIR solar-zenith formula and fH from a
// centred dipole (the F2-layer model's own dipole axis). Points are named by
// their distance from site 1 along the path; each is worked out once and kept
// for the whole day.
namespace ionhop {

inline constexpr int kPathMufHours = 24;

// foF2 (MHz) and M(3000)F2 at one place for UTC hours 1..24 (index h; index
// 0 unused), from the CCIR maps: directly (CcirEvaluation.h) or interpolated
// in a precomputed grid (CcirHourlyGrid.h).
struct DailyMapValues {
  double foF2Mhz[kPathMufHours + 1] = {};
  double m3000F2[kPathMufHours + 1] = {};
};

// Where a path's points take their map values from.
class DailyMapSource {
 public:
  virtual ~DailyMapSource() = default;
  // The values at latitude latDeg (degrees north) and longitude longDeg
  // (degrees east, -180..180).
  virtual void valuesAt(double latDeg, double longDeg, DailyMapValues& out) const = 0;
};

// Everything of one point of the path that holds for the whole day.
struct PathPointDay {
  double distanceKm = 0.0;
  double latDeg = 0.0, longDeg = 0.0;
  DailyMapValues maps;
  SolarZenithTerms zenith;
  double gyroMhz = 0.0;
};

class PathIonosphere {
 public:
  // The path from site 1 to site 2 (degrees north / east): the short great
  // circle, or with longPath the long one (the rest of the same circle).
  // month 1..12 gives the solar declination of foE, sunspotNumber the R12 of foE.
  PathIonosphere(const DailyMapSource& source, double lat1Deg, double long1Deg, double lat2Deg,
                 double long2Deg, int month, double sunspotNumber, bool longPath = false);

  // Path length (km) on the method's sphere of kMethodEarthRadiusKm.
  double lengthKm() const { return angleRad_ * kMethodEarthRadiusKm; }

  // The point distanceKm from site 1 along the path, worked out on first use.
  const PathPointDay& at(double distanceKm);

  // foF2, M(3000)F2, foE and fH of the point distanceKm from site 1 at UTC
  // hour 1..24.
  ControlPointIonosphere ionosphereAt(double distanceKm, int utcHour);

 private:
  const DailyMapSource& source_;
  double sunspotNumber_ = 0.0;
  double ax_, ay_, az_, bx_, by_, bz_;
  double angleRad_ = 0.0;
  double sinDecl_ = 0.0, cosDecl_ = 0.0;
  std::vector<PathPointDay> points_;
};

}  // namespace ionhop
