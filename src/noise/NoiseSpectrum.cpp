#include "noise/NoiseSpectrum.h"

#include <limits>

namespace ionhop {

namespace {

// The curve's entries of s at the frequency of arguments.
void fillCurve(const NoiseCoefficients& c, int curve, const CurveArguments& arguments,
               NoiseSpectrum& s) {
  const FrequencyCurves f = frequencyCurvesOf(c, curve, arguments);
  const auto i = static_cast<std::size_t>(curve);
  s.a[i] = f.a;
  s.b[i] = f.b;
  s.a1[i] = f.a1;
  s.b1[i] = f.b1;
  s.upperPower[i] = dbToPower(f.upperDecileDb);
  s.lowerPower[i] = dbToPower(f.lowerDecileDb);
}

// The man-made and galactic entries of s at s.fMhz.
void fillManMadeAndGalactic(const ManMadeNoiseLine& manMade, NoiseSpectrum& s) {
  const NoiseComponent m = manMadeNoise(manMade, s.fMhz);
  s.manMadeFaDb = m.faDb;
  s.manMadePower = dbToPower(m.faDb);
  s.manMadeUpperPower = dbToPower(m.faDb + m.upperDecileDb);
  s.manMadeLowerPower = dbToPower(m.faDb - m.lowerDecileDb);
  const NoiseComponent g = galacticNoise(s.fMhz);
  s.galacticFaDb = g.faDb;
  s.galacticPower = dbToPower(g.faDb);
  s.galacticUpperPower = dbToPower(g.faDb + g.upperDecileDb);
  s.galacticLowerPower = dbToPower(g.faDb - g.lowerDecileDb);
}

// The atmospheric median power of one block at the site.
double blockPowerOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum, int block) {
  const auto curve = static_cast<std::size_t>(block + site.curveOffset);
  FrequencyCurves f;
  f.a = spectrum.a[curve];
  f.b = spectrum.b[curve];
  f.a1 = spectrum.a1[curve];
  f.b1 = spectrum.b1[curve];
  return dbToPower(atmosphericFaDb(f, site.fam1MhzDb[static_cast<std::size_t>(block)]));
}

}  // namespace

NoiseSpectrum noiseSpectrumOf(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                              double fMhz) {
  NoiseSpectrum s;
  s.fMhz = fMhz;
  const CurveArguments arguments = curveArgumentsOf(fMhz);
  for (int curve = 0; curve < kNoiseCurves; ++curve) fillCurve(c, curve, arguments, s);
  fillManMadeAndGalactic(manMade, s);
  return s;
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

BlockPowers blockPowersOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum) {
  BlockPowers p{};
  for (int t = 0; t < kNoiseTimeBlocks; ++t) p[static_cast<std::size_t>(t)] = blockPowerOf(site, spectrum, t);
  return p;
}

HourNoise hourNoiseAt(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                      const NoiseSiteTerms& site, double fMhz, int utcHour, bool galacticScreened) {
  NoiseSpectrum s;
  s.fMhz = fMhz;
  const CurveArguments arguments = curveArgumentsOf(fMhz);
  const NoiseTimeBlocks t = noiseTimeBlocksOf(utcHour, site.longDeg);
  BlockPowers blocks{};
  const auto fillBlock = [&](int block) {
    fillCurve(c, block + site.curveOffset, arguments, s);
    blocks[static_cast<std::size_t>(block)] = blockPowerOf(site, s, block);
  };
  fillBlock(t.block);
  if (t.nextWeight != 0.0) fillBlock(t.nextBlock);
  fillManMadeAndGalactic(manMade, s);
  return hourNoiseOf(site, s, blocks, utcHour, galacticScreened);
}

HourNoise hourNoiseOf(const NoiseSiteTerms& site, const NoiseSpectrum& spectrum,
                      const BlockPowers& blocks, int utcHour, bool galacticScreened) {
  const NoiseTimeBlocks t = noiseTimeBlocksOf(utcHour, site.longDeg);
  const auto b0 = static_cast<std::size_t>(t.block), b1 = static_cast<std::size_t>(t.nextBlock);
  const auto c0 = b0 + static_cast<std::size_t>(site.curveOffset);
  const auto c1 = b1 + static_cast<std::size_t>(site.curveOffset);
  const double w = t.nextWeight, v = 1.0 - w;
  // Median, upper and lower decile deviations of the atmospheric noise, each blended in power.
  const double atmosphere = w == 0.0 ? blocks[b0] : blocks[b0] * v + blocks[b1] * w;
  const double upper = w == 0.0 ? spectrum.upperPower[c0]
                                : spectrum.upperPower[c0] * v + spectrum.upperPower[c1] * w;
  const double lower = w == 0.0 ? spectrum.lowerPower[c0]
                                : spectrum.lowerPower[c0] * v + spectrum.lowerPower[c1] * w;
  double median = atmosphere + spectrum.manMadePower;
  double high = atmosphere * upper + spectrum.manMadeUpperPower;
  double low = atmosphere / lower + spectrum.manMadeLowerPower;
  HourNoise n;
  n.atmosphericFaDb = powerToDb(atmosphere);
  n.manMadeFaDb = spectrum.manMadeFaDb;
  if (galacticScreened) {
    n.galacticFaDb = -std::numeric_limits<double>::infinity();
  } else {
    n.galacticFaDb = spectrum.galacticFaDb;
    median += spectrum.galacticPower;
    high += spectrum.galacticUpperPower;
    low += spectrum.galacticLowerPower;
  }
  n.total.faDb = powerToDb(median);
  n.total.upperDecileDb = powerToDb(high) - n.total.faDb;
  n.total.lowerDecileDb = n.total.faDb - powerToDb(low);
  return n;
}

}  // namespace ionhop
