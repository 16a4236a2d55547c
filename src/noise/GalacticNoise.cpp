#include <cmath>
#include <limits>

#include "ionhop/Noise.h"
#include "noise/NoiseTerms.h"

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

NoiseComponent galacticNoiseAtLog10(double log10Mhz) {
  return {kGalacticFa1MhzDb - kGalacticSlopeDbPerDecade * log10Mhz, kGalacticDecileDb,
          kGalacticDecileDb};
}

NoiseComponent galacticNoise(double fMhz, double screenFoF2Mhz) {
  if (galacticNoiseScreened(fMhz, screenFoF2Mhz))
    return {-std::numeric_limits<double>::infinity(), 0.0, 0.0};
  return galacticNoiseAtLog10(std::log10(fMhz));
}

}  // namespace ionhop
