#pragma once

// The gain of a site's antenna toward the ray of a path's mode: the mode's
// elevation angle (the same at both ends of the symmetric path) and the
// path's bearing at the site, off the antenna's beam.

#include <optional>

#include "ionhop/Antenna.h"

namespace ionhop {

struct AntennaGainTable;

// Azimuth (degrees) of the path's ray off the beam at a site: the path's
// bearing at the site (pathBearingDeg, for the long path the short one's
// reverse) minus the beam's bearing; with no beam given the antenna looks
// along the short path toward the other site, so 0 on the short path and 180
// on the long one.
double rayOffBeamDeg(double pathBearingDeg, bool longPath, const std::optional<double>& beamDeg);

// The antenna's gain (dBi) toward elevationDeg at offBeamDeg and freqMhz:
// from table's frequency tableIndex when a table is given, else from the
// antenna's formulas.
double siteGainDbi(const Antenna& antenna, const AntennaGainTable* table, int tableIndex,
                   double elevationDeg, double offBeamDeg, double freqMhz);

}  // namespace ionhop
