#include <cmath>
#include <limits>

#include "ionhop/Noise.h"

namespace ionhop {
namespace {

// P.372: Fa = 52 - 23 log f, deciles 2 dB.
constexpr double kGalacticFa1MhzDb = 52.0;
constexpr double kGalacticSlopeDbPerDecade = 23.0;
constexpr double kGalacticDecileDb = 2.0;

}  // namespace

bool galacticNoiseScreened(double fMhz, double screenFoF2Mhz) {
  return screenFoF2Mhz > 0.0 && fMhz <= screenFoF2Mhz;
}

NoiseComponent galacticNoise(double fMhz, double screenFoF2Mhz) {
  if (galacticNoiseScreened(fMhz, screenFoF2Mhz))
    return {-std::numeric_limits<double>::infinity(), 0.0, 0.0};
  return {kGalacticFa1MhzDb - kGalacticSlopeDbPerDecade * std::log10(fMhz), kGalacticDecileDb,
          kGalacticDecileDb};
}

}  // namespace ionhop
