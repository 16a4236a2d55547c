#pragma once

// The noise formulas in the form a sweep evaluates fast: what depends on the
// frequency alone (a NoiseSpectrum, made once per run and frequency), what
// depends on the site alone (NoiseSiteTerms, once per site), and the
// combination for one hour. Same formulas as ionhop/Noise.h, arranged in
// power so that an hour costs four logarithms.

#include <array>

#include "ionhop/Noise.h"
#include "noise/NoiseTerms.h"

namespace ionhop {

// Per frequency: the atmospheric curves of the month's coefficients, 12 of
// them (six time blocks in each hemisphere), the same for every site and noise setting.
struct AtmosphericSpectrum {
  std::array<double, kNoiseCurves> a{}, b{}, a1{}, b1{};
  std::array<double, kNoiseCurves> upperPower{}, lowerPower{};  // 10^(Du/10), 10^(Dl/10)
};
AtmosphericSpectrum atmosphericSpectrumOf(const NoiseCoefficients& c, double fMhz);

// Per frequency: the man-made noise of one setting and the galactic noise, with their powers.
struct ManMadeAndGalacticSpectrum {
  double manMadeFaDb = 0.0;
  double manMadePower = 0.0, manMadeUpperPower = 0.0, manMadeLowerPower = 0.0;
  double galacticFaDb = 0.0;
  double galacticPower = 0.0, galacticUpperPower = 0.0, galacticLowerPower = 0.0;
};
ManMadeAndGalacticSpectrum manMadeAndGalacticSpectrumOf(const ManMadeNoiseLine& manMade,
                                                        double fMhz);

// Both at one frequency.
struct NoiseSpectrum {
  double fMhz = 0.0;
  AtmosphericSpectrum atmospheric;
  ManMadeAndGalacticSpectrum others;
};
NoiseSpectrum noiseSpectrumOf(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                              double fMhz);

// Per site: Fam at 1 MHz of the six blocks and the hemisphere's curves.
struct NoiseSiteTerms {
  double latDeg = 0.0, longDeg = 0.0;
  int curveOffset = 0;  // 0 north (latitude >= 0), 6 south
  std::array<double, kNoiseTimeBlocks> fam1MhzDb{};
};
NoiseSiteTerms noiseSiteTermsOf(const NoiseCoefficients& c, double latDeg, double longDeg);

// The site's atmospheric median power 10^(Fa_t(f)/10) of each block at one frequency.
using BlockPowers = std::array<double, kNoiseTimeBlocks>;
BlockPowers blockPowersOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum);
// The power of block 0..5 alone.
double blockPowerOf(const NoiseSiteTerms& site, const AtmosphericSpectrum& spectrum, int block);

// The noise of one hour at the site and frequency, dB above kT0b.
struct HourNoise {
  double atmosphericFaDb = 0.0;
  double manMadeFaDb = 0.0;
  double galacticFaDb = 0.0;  // -infinity when screened
  NoiseComponent total;
};
HourNoise hourNoiseOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum,
                      const BlockPowers& blocks, int utcHour, bool galacticScreened,
                      bool components = true);
// The same from the spectrum's parts; blocks needs only the blocks the hour
// blends (noiseTimeBlocksOf: block, and nextBlock when its weight is not 0).
// Without components, atmosphericFaDb is left 0 (the total alone is wanted).
HourNoise hourNoiseOf(const NoiseSiteTerms& site, const AtmosphericSpectrum& atmospheric,
                      const ManMadeAndGalacticSpectrum& others, const BlockPowers& blocks,
                      int utcHour, bool galacticScreened, bool components = true);

// The same at a frequency met once (a search's, the FOT's): hourNoiseOf of
// noiseSpectrumOf(c, manMade, fMhz) and its block powers, evaluating only the
// one or two blocks the hour blends.
HourNoise hourNoiseAt(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                      const NoiseSiteTerms& site, double fMhz, int utcHour, bool galacticScreened);

}  // namespace ionhop
