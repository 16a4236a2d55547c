#include "fieldstrength/SiteAntennaGain.h"

#include "antenna/AntennaGainTable.h"

namespace ionhop {
namespace {

constexpr double kReverseDeg = 180.0;

}  // namespace

double rayOffBeamDeg(double pathBearingDeg, bool longPath, const std::optional<double>& beamDeg) {
  if (beamDeg) return pathBearingDeg - *beamDeg;
  return longPath ? kReverseDeg : 0.0;
}

double siteGainDbi(const Antenna& antenna, const AntennaGainTable* table, int tableIndex,
                   double elevationDeg, double offBeamDeg, double freqMhz) {
  if (antenna.type == AntennaType::kIsotropic) return antenna.isotropicGainDbi;
  // A user frequency slot holding 0 has no frequency to radiate.
  if (!(freqMhz > 0.0)) return kAntennaGainFloorDbi;
  if (table) return tabulatedGainDbi(*table, tableIndex, elevationDeg, offBeamDeg);
  return antennaGainDbi(antenna, elevationDeg, offBeamDeg, freqMhz);
}

}  // namespace ionhop
