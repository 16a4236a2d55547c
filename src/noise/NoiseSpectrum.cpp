#include "noise/NoiseSpectrum.h"

#include <cmath>
#include <limits>

namespace ionhop {

namespace {

// The curve's entries of s at the frequency of arguments.
void fillCurve(const NoiseCoefficients& c, int curve, const CurveArguments& arguments,
               AtmosphericSpectrum& s) {
  const FrequencyCurves f = frequencyCurvesOf(c, curve, arguments);
  const auto i = static_cast<std::size_t>(curve);
  s.a[i] = f.a;
  s.b[i] = f.b;
  s.a1[i] = f.a1;
  s.b1[i] = f.b1;
  s.upperPower[i] = dbToPower(f.upperDecileDb);
  s.lowerPower[i] = dbToPower(f.lowerDecileDb);
}

}  // namespace

AtmosphericSpectrum atmosphericSpectrumOf(const NoiseCoefficients& c, double fMhz) {
  AtmosphericSpectrum s;
  const CurveArguments arguments = curveArgumentsOf(fMhz);
  for (int curve = 0; curve < kNoiseCurves; ++curve) fillCurve(c, curve, arguments, s);
  return s;
}

namespace {

// At the frequency of log10 f = log10Mhz; the galactic entries left 0 unless withGalactic.
ManMadeAndGalacticSpectrum manMadeAndGalacticSpectrumAt(const ManMadeNoiseLine& manMade,
                                                        double log10Mhz, bool withGalactic) {
  ManMadeAndGalacticSpectrum s;
  const NoiseComponent m = manMadeNoiseAtLog10(manMade, log10Mhz);
  s.manMadeFaDb = m.faDb;
  s.manMadePower = dbToPower(m.faDb);
  s.manMadeUpperPower = dbToPower(m.faDb + m.upperDecileDb);
  s.manMadeLowerPower = dbToPower(m.faDb - m.lowerDecileDb);
  if (!withGalactic) return s;
  const NoiseComponent g = galacticNoiseAtLog10(log10Mhz);
  s.galacticFaDb = g.faDb;
  s.galacticPower = dbToPower(g.faDb);
  s.galacticUpperPower = dbToPower(g.faDb + g.upperDecileDb);
  s.galacticLowerPower = dbToPower(g.faDb - g.lowerDecileDb);
  return s;
}

}  // namespace

ManMadeAndGalacticSpectrum manMadeAndGalacticSpectrumOf(const ManMadeNoiseLine& manMade,
                                                        double fMhz) {
  return manMadeAndGalacticSpectrumAt(manMade, std::log10(fMhz), true);
}

NoiseSpectrum noiseSpectrumOf(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                              double fMhz) {
  return {fMhz, atmosphericSpectrumOf(c, fMhz), manMadeAndGalacticSpectrumOf(manMade, fMhz)};
}

NoiseSiteTerms noiseSiteTermsOf(const NoiseCoefficients& c, double latDeg, double longDeg) {
  NoiseSiteTerms site;
  site.latDeg = latDeg;
  site.longDeg = longDeg;
  site.curveOffset = noiseCurveIndex(0, latDeg);
  double sinLong[kFakpLongTerms];
  double sinLat[kFakpLatTerms];
  noiseSiteSines(latDeg, longDeg, sinLong, sinLat);
  for (int t = 0; t < kNoiseTimeBlocks; ++t)
    site.fam1MhzDb[static_cast<std::size_t>(t)] = fam1MhzFromSines(c, t, latDeg, sinLong, sinLat);
  return site;
}

double blockPowerOf(const NoiseSiteTerms& site, const AtmosphericSpectrum& spectrum, int block) {
  const auto curve = static_cast<std::size_t>(block + site.curveOffset);
  FrequencyCurves f;
  f.a = spectrum.a[curve];
  f.b = spectrum.b[curve];
  f.a1 = spectrum.a1[curve];
  f.b1 = spectrum.b1[curve];
  return dbToPower(atmosphericFaDb(f, site.fam1MhzDb[static_cast<std::size_t>(block)]));
}

BlockPowers blockPowersOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum) {
  BlockPowers p{};
  for (int t = 0; t < kNoiseTimeBlocks; ++t)
    p[static_cast<std::size_t>(t)] = blockPowerOf(site, spectrum.atmospheric, t);
  return p;
}

HourNoise hourNoiseAt(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                      const NoiseSiteTerms& site, double fMhz, int utcHour, bool galacticScreened) {
  AtmosphericSpectrum s;
  const CurveArguments arguments = curveArgumentsOf(fMhz);
  const NoiseTimeBlocks t = noiseTimeBlocksOf(utcHour, site.longDeg);
  BlockPowers blocks{};
  const auto fillBlock = [&](int block) {
    fillCurve(c, block + site.curveOffset, arguments, s);
    blocks[static_cast<std::size_t>(block)] = blockPowerOf(site, s, block);
  };
  fillBlock(t.block);
  if (t.nextWeight != 0.0) fillBlock(t.nextBlock);
  return hourNoiseOf(site, s, manMadeAndGalacticSpectrumAt(manMade, arguments.log10Mhz, !galacticScreened),
                     blocks, utcHour, galacticScreened);
}

HourNoise hourNoiseOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum,
                      const BlockPowers& blocks, int utcHour, bool galacticScreened,
                      bool components) {
  return hourNoiseOf(site, spectrum.atmospheric, spectrum.others, blocks, utcHour, galacticScreened,
                     components);
}

HourNoise hourNoiseOf(const NoiseSiteTerms& site, const AtmosphericSpectrum& atmospheric,
                      const ManMadeAndGalacticSpectrum& others, const BlockPowers& blocks,
                      int utcHour, bool galacticScreened, bool components) {
  const NoiseTimeBlocks t = noiseTimeBlocksOf(utcHour, site.longDeg);
  const auto b0 = static_cast<std::size_t>(t.block), b1 = static_cast<std::size_t>(t.nextBlock);
  const auto c0 = b0 + static_cast<std::size_t>(site.curveOffset);
  const auto c1 = b1 + static_cast<std::size_t>(site.curveOffset);
  const double w = t.nextWeight, v = 1.0 - w;
  // Median, upper and lower decile deviations of the atmospheric noise, each blended in power.
  const double atmosphere = w == 0.0 ? blocks[b0] : blocks[b0] * v + blocks[b1] * w;
  const double upper = w == 0.0 ? atmospheric.upperPower[c0]
                                : atmospheric.upperPower[c0] * v + atmospheric.upperPower[c1] * w;
  const double lower = w == 0.0 ? atmospheric.lowerPower[c0]
                                : atmospheric.lowerPower[c0] * v + atmospheric.lowerPower[c1] * w;
  double median = atmosphere + others.manMadePower;
  double high = atmosphere * upper + others.manMadeUpperPower;
  double low = atmosphere / lower + others.manMadeLowerPower;
  HourNoise n;
  if (components) n.atmosphericFaDb = powerToDb(atmosphere);
  n.manMadeFaDb = others.manMadeFaDb;
  if (galacticScreened) {
    n.galacticFaDb = -std::numeric_limits<double>::infinity();
  } else {
    n.galacticFaDb = others.galacticFaDb;
    median += others.galacticPower;
    high += others.galacticUpperPower;
    low += others.galacticLowerPower;
  }
  n.total.faDb = powerToDb(median);
  n.total.upperDecileDb = powerToDb(high) - n.total.faDb;
  n.total.lowerDecileDb = n.total.faDb - powerToDb(low);
  return n;
}

}  // namespace ionhop
