#pragma once

// An antenna's gains at a few fixed frequencies, tabulated over elevation and
// azimuth for a sweep that asks for them at many grid points: bilinear
// between the points of a 0.25 degree (elevation) x 1 degree (azimuth) grid
// instead of the model's formulas at each ray. docs/antennas.md gives the
// difference from the formulas.

#include <span>
#include <vector>

#include "ionhop/Antenna.h"

namespace ionhop {

inline constexpr double kTableElevationStepDeg = 0.25;
inline constexpr int kTableElevations = 361;  // 0 .. 90
inline constexpr double kTableAzimuthStepDeg = 1.0;
inline constexpr int kTableAzimuths = 181;    // 0 .. 180: every typed antenna is symmetric about its beam

struct AntennaGainTable {
  std::vector<double> freqMhz;  // the table's frequencies, in the order given
  // [(frequency * kTableElevations + elevation) * kTableAzimuths + azimuth], dBi
  std::vector<float> gainDbi;
};

// Whether the antenna's gains can be tabulated (the typed wire antennas: not
// the isotrope, whose gain is a constant, nor a pattern, which is a table).
bool isTabulable(const Antenna& antenna);

// The table of a tabulable antenna at freqsMhz (each > 0).
AntennaGainTable tabulateAntennaGains(const Antenna& antenna, std::span<const double> freqsMhz);

// The tabulated gain at the table's frequency freqIndex, toward elevationDeg
// (at or below 0: the floor) and azimuthOffBeamDeg (any value). At least the floor.
double tabulatedGainDbi(const AntennaGainTable& table, int freqIndex, double elevationDeg,
                        double azimuthOffBeamDeg);

}  // namespace ionhop
