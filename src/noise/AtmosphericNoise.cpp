#include <cmath>

#include "ionhop/Noise.h"
#include "noise/NoiseTerms.h"

namespace ionhop {

NoiseTimeBlocks noiseTimeBlocksOf(int utcHour, double longDeg) {
  // The P.533 implementation's hour index is H - 1 and its local time the
  // integer hour of trunc(longitude / 15), toward zero.
  int local = (utcHour - 1) + static_cast<int>(std::trunc(longDeg / kNoiseDegPerHour));
  while (local < 0) local += 24;
  while (local > 23) local -= 24;
  NoiseTimeBlocks b;
  b.localHour = local;
  b.block = local / kNoiseBlockHours;
  b.nextBlock = (b.block + 1) % kNoiseTimeBlocks;
  b.nextWeight = static_cast<double>(local % kNoiseBlockHours) / kNoiseBlockHours;
  return b;
}

double atmosphericFam1MhzDb(const NoiseCoefficients& c, int block, double latDeg, double longDeg) {
  double sinLong[kFakpLongTerms];
  double sinLat[kFakpLatTerms];
  noiseSiteSines(latDeg, longDeg, sinLong, sinLat);
  return fam1MhzFromSines(c, block, latDeg, sinLong, sinLat);
}

AtmosphericBlockNoise atmosphericBlockNoise(const NoiseCoefficients& c, int block, double latDeg,
                                            double fam1MhzDb, double fMhz) {
  const int curve = noiseCurveIndex(block, latDeg);
  const FrequencyCurves f = frequencyCurvesOf(c, curve, fMhz);
  AtmosphericBlockNoise n;
  n.noise.faDb = atmosphericFaDb(f, fam1MhzDb);
  n.noise.upperDecileDb = f.upperDecileDb;
  n.noise.lowerDecileDb = f.lowerDecileDb;
  n.sigmaUpperDb = f.sigmaUpperDb;
  n.sigmaLowerDb = f.sigmaLowerDb;
  n.sigmaFamDb = f.sigmaFamDb;
  return n;
}

AtmosphericBlockNoise atmosphericNoise(const NoiseCoefficients& c, int utcHour, double latDeg,
                                       double longDeg, double fMhz) {
  const NoiseTimeBlocks t = noiseTimeBlocksOf(utcHour, longDeg);
  const AtmosphericBlockNoise a =
      atmosphericBlockNoise(c, t.block, latDeg, atmosphericFam1MhzDb(c, t.block, latDeg, longDeg), fMhz);
  const AtmosphericBlockNoise b = atmosphericBlockNoise(
      c, t.nextBlock, latDeg, atmosphericFam1MhzDb(c, t.nextBlock, latDeg, longDeg), fMhz);
  const double w = t.nextWeight;
  AtmosphericBlockNoise n;
  n.noise.faDb = powerBlendDb(a.noise.faDb, b.noise.faDb, w);
  n.noise.upperDecileDb = powerBlendDb(a.noise.upperDecileDb, b.noise.upperDecileDb, w);
  n.noise.lowerDecileDb = powerBlendDb(a.noise.lowerDecileDb, b.noise.lowerDecileDb, w);
  n.sigmaUpperDb = powerBlendDb(a.sigmaUpperDb, b.sigmaUpperDb, w);
  n.sigmaLowerDb = powerBlendDb(a.sigmaLowerDb, b.sigmaLowerDb, w);
  n.sigmaFamDb = powerBlendDb(a.sigmaFamDb, b.sigmaFamDb, w);
  return n;
}

}  // namespace ionhop
