#include "ionhop/Noise.h"
#include "noise/NoiseTerms.h"

namespace ionhop {

NoiseComponent totalNoise(const NoiseComponent& atmospheric, const NoiseComponent& manMade,
                          const NoiseComponent& galactic) {
  const NoiseComponent* parts[] = {&atmospheric, &manMade, &galactic};
  double median = 0.0, upper = 0.0, lower = 0.0;
  for (const NoiseComponent* p : parts) {
    median += dbToPower(p->faDb);
    upper += dbToPower(p->faDb + p->upperDecileDb);
    lower += dbToPower(p->faDb - p->lowerDecileDb);
  }
  NoiseComponent total;
  total.faDb = powerToDb(median);
  total.upperDecileDb = powerToDb(upper) - total.faDb;
  total.lowerDecileDb = total.faDb - powerToDb(lower);
  return total;
}

NoiseAtSite noiseAtSite(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade, int utcHour,
                        double latDeg, double longDeg, double fMhz, double screenFoF2Mhz) {
  NoiseAtSite n;
  n.atmospheric = atmosphericNoise(c, utcHour, latDeg, longDeg, fMhz).noise;
  n.manMade = ionhop::manMadeNoise(manMade, fMhz);
  n.galactic = galacticNoise(fMhz, screenFoF2Mhz);
  n.total = totalNoise(n.atmospheric, n.manMade, n.galactic);
  return n;
}

}  // namespace ionhop
