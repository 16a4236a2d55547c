// Gains between the points of a user's pattern table.

#include <algorithm>
#include <cmath>

#include "ionhop/Antenna.h"
#include "ionhop/AntennaPattern.h"

namespace ionhop {
namespace {

constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;
constexpr double kZenithDeg = 90.0;

// Bilinear in azimuth and elevation within frequency table f.
double tableGainDbi(const AntennaPattern& p, std::size_t f, double elevationDeg, double azimuthDeg) {
  const auto at = [&](int a, int e) {
    return p.gainDbi[(f * static_cast<std::size_t>(p.azimuthCount) + static_cast<std::size_t>(a)) *
                         static_cast<std::size_t>(p.elevationCount) +
                     static_cast<std::size_t>(e)];
  };
  const double ePos = std::min(elevationDeg, kZenithDeg) / p.elevationStepDeg;
  const int e0 = std::min(static_cast<int>(ePos), p.elevationCount - 2);
  const double eFrac = ePos - e0;

  int a0 = 0, a1 = 0;
  double aFrac = 0.0;
  if (p.azimuthCount > 1) {
    double az = azimuthDeg;
    if (p.mirrored && az > kHalfCircleDeg) az = kFullCircleDeg - az;
    const double aPos = az / p.azimuthStepDeg;
    a0 = static_cast<int>(aPos);
    if (p.mirrored) a0 = std::min(a0, p.azimuthCount - 2);
    aFrac = aPos - a0;
    a0 = a0 % p.azimuthCount;
    a1 = p.mirrored ? a0 + 1 : (a0 + 1) % p.azimuthCount;
  }
  const double low = at(a0, e0) + (at(a1, e0) - at(a0, e0)) * aFrac;
  const double high = at(a0, e0 + 1) + (at(a1, e0 + 1) - at(a0, e0 + 1)) * aFrac;
  return low + (high - low) * eFrac;
}

}  // namespace

double patternGainDbi(const AntennaPattern& p, double elevationDeg, double azimuthOffBeamDeg,
                      double freqMhz) {
  if (!(elevationDeg >= 0.0)) return kAntennaGainFloorDbi;
  double az = std::fmod(azimuthOffBeamDeg, kFullCircleDeg);
  if (az < 0.0) az += kFullCircleDeg;
  if (az >= kFullCircleDeg) az = 0.0;

  const std::vector<double>& f = p.freqMhz;
  double gain;
  if (freqMhz <= f.front()) {
    gain = tableGainDbi(p, 0, elevationDeg, az);
  } else if (freqMhz >= f.back()) {
    gain = tableGainDbi(p, f.size() - 1, elevationDeg, az);
  } else {
    const std::size_t hi =
        static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), freqMhz) - f.begin());
    const std::size_t lo = hi - 1;
    const double w = (freqMhz - f[lo]) / (f[hi] - f[lo]);
    const double gLo = tableGainDbi(p, lo, elevationDeg, az);
    gain = gLo + (tableGainDbi(p, hi, elevationDeg, az) - gLo) * w;
  }
  return std::max(gain, kAntennaGainFloorDbi);
}

}  // namespace ionhop
