#include "antenna/AntennaGainTable.h"

#include <algorithm>
#include <cmath>

#include "antenna/WireModels.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;

std::size_t indexOf(std::size_t freq, int elevation, int azimuth) {
  return (freq * kTableElevations + static_cast<std::size_t>(elevation)) * kTableAzimuths +
         static_cast<std::size_t>(azimuth);
}

}  // namespace

bool isTabulable(const Antenna& antenna) {
  return antenna.type != AntennaType::kIsotropic && antenna.type != AntennaType::kPattern;
}

AntennaGainTable tabulateAntennaGains(const Antenna& antenna, std::span<const double> freqsMhz) {
  AntennaGainTable t;
  t.freqMhz.assign(freqsMhz.begin(), freqsMhz.end());
  const std::size_t nf = t.freqMhz.size();
  t.gainDbi.assign(nf * kTableElevations * kTableAzimuths, static_cast<float>(kAntennaGainFloorDbi));
  const double efficiencyDb = antennaEfficiencyDb(antenna);
  std::vector<GroundFactors> ground(nf);
  // Elevation 0 keeps the floor.
  for (int e = 1; e < kTableElevations; ++e) {
    const double el = degToRad(e * kTableElevationStepDeg);
    for (std::size_t k = 0; k < nf; ++k)
      if (t.freqMhz[k] > 0.0) ground[k] = groundFactors(antenna, el, t.freqMhz[k]);
    for (int a = 0; a < kTableAzimuths; ++a) {
      const RayAmplitudes amplitudes = rayAmplitudes(antenna, el, degToRad(a * kTableAzimuthStepDeg));
      for (std::size_t k = 0; k < nf; ++k) {
        if (!(t.freqMhz[k] > 0.0)) continue;  // an empty slot keeps the floor
        const double ratio = gainRatioOf(amplitudes, ground[k]);
        const double dbi = ratio > 0.0 ? 10.0 * std::log10(ratio) + efficiencyDb : kAntennaGainFloorDbi;
        t.gainDbi[indexOf(k, e, a)] = static_cast<float>(std::max(dbi, kAntennaGainFloorDbi));
      }
    }
  }
  return t;
}

double tabulatedGainDbi(const AntennaGainTable& t, int freqIndex, double elevationDeg,
                        double azimuthOffBeamDeg) {
  if (!(elevationDeg > 0.0)) return kAntennaGainFloorDbi;
  double az = std::fabs(std::fmod(azimuthOffBeamDeg, kFullCircleDeg));
  if (az > kHalfCircleDeg) az = kFullCircleDeg - az;
  const double ePos = std::min(elevationDeg / kTableElevationStepDeg, kTableElevations - 1.0);
  const double aPos = az / kTableAzimuthStepDeg;
  const int e0 = std::min(static_cast<int>(ePos), kTableElevations - 2);
  const int a0 = std::min(static_cast<int>(aPos), kTableAzimuths - 2);
  const double eFrac = ePos - e0, aFrac = aPos - a0;
  const auto k = static_cast<std::size_t>(freqIndex);
  const float* low = &t.gainDbi[indexOf(k, e0, a0)];
  const float* high = low + kTableAzimuths;
  const double gLow = low[0] + (low[1] - low[0]) * aFrac;
  const double gHigh = high[0] + (high[1] - high[0]) * aFrac;
  return gLow + (gHigh - gLow) * eFrac;
}

}  // namespace ionhop
