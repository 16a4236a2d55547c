#include "reliability/ReceptionPass.h"

#include <cmath>

#include "fieldstrength/FieldStrength.h"
#include "fieldstrength/PropagationMode.h"
#include "fieldstrength/SiteAntennaGain.h"
#include "muf/F2LayerParams.h"
#include "state/RoundToInt.h"

namespace ionhop {
namespace {

// The receiving gain of a frequency: the settings' function when given, else
// the receiving antenna's gain toward the frequency's mode plus [RXGain].
double gainOf(const ReceptionSettings& settings, const PassState& s, int h,
              const FrequencyResult& carried) {
  if (!settings.rxGain) return carried.rxGainDbi + settings.rxGainDbi;
  RxGainQuery q{s.pathSelector == 'S' ? PathKind::kShort : PathKind::kLong, h, carried.freqMhz,
                carried.elevationDeg, s.path.azimuth2Deg};
  return settings.rxGain(q);
}

// The receiving antenna's gain toward the mode of fMhz in the hour of mode.
double rxGainTowardModeDbi(const PassState& s, const ModeHour& mode, double fMhz) {
  const Circuit& c = s.circuit;
  if (!hasTypedAntenna(c.rxAntenna)) return c.rxAntenna.isotropicGainDbi;
  return siteGainDbi(c.rxAntenna, nullptr, 0, modeElevationDeg(fMhz, mode),
                     rayOffBeamDeg(s.path.azimuth2Deg, s.pathSelector == 'L', c.rxBeamDeg), fMhz);
}

// The noise of an hour at a frequency outside the user frequencies.
HourNoise noiseAt(const ReceptionPlan& plan, const ReceptionSite& site, int h, double fMhz) {
  const NoiseSpectrum spectrum = noiseSpectrumOf(*plan.coefficients, plan.manMade, fMhz);
  return hourNoiseOf(site.noise, spectrum, blockPowersOf(site.noise, spectrum), h,
                     galacticNoiseScreened(fMhz, site.screenFoF2Mhz[static_cast<std::size_t>(h)]));
}

}  // namespace

ManMadeNoiseLine manMadeNoiseLineOf(const ReceptionSettings& settings) {
  return settings.noiseLevelGiven ? manMadeNoiseLineAt3Mhz(settings.noiseLevelDbwHz)
                                  : manMadeNoiseLineOf(settings.noiseEnvironment);
}

ReceptionPlan receptionPlanOf(const Circuit& circuit) {
  ReceptionPlan plan;
  plan.settings = circuit.reception;
  plan.coefficients = &noiseCoefficientsOfMonth(circuit.month);
  plan.manMade = manMadeNoiseLineOf(circuit.reception);
  for (int k = 2; k <= circuit.freqCount; ++k)
    plan.userSpectra.push_back(noiseSpectrumOf(*plan.coefficients, plan.manMade,
                                               circuit.freqMhz[k] > 0.0 ? circuit.freqMhz[k] : 1.0));
  return plan;
}

ReceptionSite receptionSiteOf(const ReceptionPlan& plan, const PassState& s) {
  const Circuit& c = s.circuit;
  ReceptionSite site;
  site.noise = noiseSiteTermsOf(*plan.coefficients, c.lat2, c.long2);
  for (const NoiseSpectrum& spectrum : plan.userSpectra)
    site.userBlocks.push_back(blockPowersOf(site.noise, spectrum));
  if (plan.settings.galacticScreening && s.coefficients != nullptr) {
    const FoF2PlaceTerms terms = foF2PlaceTermsAt(*s.coefficients, c.month, c.sunspotNumber,
                                                  geomagneticLatitudeDeg(c.lat2, c.long2));
    for (int h = 1; h <= kHours; ++h)
      site.screenFoF2Mhz[static_cast<std::size_t>(h)] =
          foF2MhzAtHour(*s.coefficients, terms, localHour(h, c.long2));
  }
  const std::size_t freqs = plan.userSpectra.size();
  site.userNoise.resize(static_cast<std::size_t>(kHours) * freqs);
  for (int h = 1; h <= kHours; ++h) {
    const double screen = site.screenFoF2Mhz[static_cast<std::size_t>(h)];
    for (std::size_t f = 0; f < freqs; ++f)
      site.userNoise[static_cast<std::size_t>(h - 1) * freqs + f] =
          hourNoiseOf(site.noise, plan.userSpectra[f], site.userBlocks[f], h,
                      galacticNoiseScreened(plan.userSpectra[f].fMhz, screen));
  }
  return site;
}

bool passReachesHighLatitude(const ReceptionPlan& plan, const PassState& s) {
  return pathReachesHighGeomagneticLatitude(s.circuit.lat1, s.circuit.long1, s.path.azimuth1Deg,
                                            s.path.pathLengthKm, plan.settings.highLatitudeRule);
}

Reception receptionAt(const ReceptionPlan& plan, const PassState& s, int h, const HourNoise& noise, double medianFieldDb,
                      const FrequencyResult& carried, bool highLatitude, bool withNormal) {
  const double fMhz = carried.freqMhz;
  Reception r;
  r.computed = true;
  r.signalDbw = availableSignalPowerDbw(medianFieldDb, fMhz, gainOf(plan.settings, s, h, carried));
  r.noiseDbwHz = noiseDbwHzOf(noise.total.faDb);
  r.atmosphericNoiseDbwHz = noiseDbwHzOf(noise.atmosphericFaDb);
  r.manMadeNoiseDbwHz = noiseDbwHzOf(noise.manMadeFaDb);
  r.galacticNoiseDbwHz = noiseDbwHzOf(noise.galacticFaDb);
  r.noiseUpperDb = noise.total.upperDecileDb;
  r.noiseLowerDb = noise.total.lowerDecileDb;
  const double mufMhz = s.hours.mufMhz[h];
  const Snr snr = snrOf(r.signalDbw, noise.total, signalDayToDayDeciles(fMhz / mufMhz, highLatitude));
  r.snrDbHz = snr.medianDbHz;
  r.snrUpperDb = snr.upperDb;
  r.snrLowerDb = snr.lowerDb;
  if (carried.layer != Layer::kNone) {
    r.reliability = basicCircuitReliability(snr, plan.settings.requiredSnrDbHz);
    if (withNormal) r.reliabilityNormal = normalCircuitReliability(snr, plan.settings.requiredSnrDbHz);
  }
  return r;
}

void computePathReception(const ReceptionPlan& plan, const ReceptionSite& site,
                          const PassState& s, PathResult& r) {
  const bool high = passReachesHighLatitude(plan, s);
  const PathGeometry& g = s.path;
  const double eElevationDeg = eHopElevationDeg(g);
  for (int h = 1; h <= kHours; ++h) {
    HourResult& hour = r.hours[static_cast<std::size_t>(h - 1)];
    const FieldHourTerms terms = fieldHourTermsOf(s, h);
    const ModeHour mode = modeHourOf(s.hours.mufMhz[h], s.hours.fotMhz[h], s.hours.eMufMhz[h],
                                     s.hours.m3000F2[h], eElevationDeg, g);
    // At the MUF and the user frequencies, from the pass's own fields.
    hour.atMuf.reception = receptionAt(plan, s, h, noiseAt(plan, site, h, hour.mufMhz),
                                       s.hours.medianFieldDb[1][h], hour.atMuf, high);
    for (std::size_t i = 0; i < hour.frequencies.size(); ++i) {
      FrequencyResult& f = hour.frequencies[i];
      if (!(f.freqMhz > 0.0)) continue;
      const HourNoise& noise = site.userNoise[static_cast<std::size_t>(h - 1) * plan.userSpectra.size() + i];
      f.reception = receptionAt(plan, s, h, noise, s.hours.medianFieldDb[i + 2][h], f, high);
    }
    // A frequency of the hour outside the slots: its field from the same formula.
    const auto receptionOff = [&](double fMhz) {
      const double field = medianFieldDb(s, terms, fMhz, txGainTowardModeDbi(s, mode, fMhz));
      const double rounded =
          field + percentOfTimeCorrection(s.circuit.percentOfTime, fMhz, terms.mufMhz);
      // The mode as the model decides it: from the field rounded to whole dB.
      FrequencyResult carried =
          frequencyResultAt(fMhz, roundToInt(std::fmax(-30000.0, std::fmin(30000.0, rounded))), mode, g);
      carried.rxGainDbi = rxGainTowardModeDbi(s, mode, fMhz);
      return receptionAt(plan, s, h, noiseAt(plan, site, h, fMhz), field, carried, high);
    };
    HourReception& summary = hour.reception;
    summary.atFot = receptionOff(hour.fotMhz);
    summary.bestFreqMhz = hour.fotMhz;
    summary.bestReliability = summary.atFot.reliability;
    for (const FrequencyResult& f : hour.frequencies) {
      if (!f.reception.computed) continue;
      const bool better = f.reception.reliability > summary.bestReliability ||
                          (f.reception.reliability == summary.bestReliability && f.freqMhz < summary.bestFreqMhz);
      if (better) {
        summary.bestFreqMhz = f.freqMhz;
        summary.bestReliability = f.reception.reliability;
      }
    }
    summary.lowestReliableFreqMhz = 0.0;
    const int steps = static_cast<int>(std::floor((hour.upperLimitMhz - kReliableGridLowestMhz) /
                                                  kReliableGridStepMhz + 1e-9));
    for (int i = 0; i <= steps; ++i) {
      const double fMhz = kReliableGridLowestMhz + i * kReliableGridStepMhz;
      if (receptionOff(fMhz).reliability >= plan.settings.requiredReliability) {
        summary.lowestReliableFreqMhz = fMhz;
        break;
      }
    }
  }
}

void storeCoverageReception(const ReceptionPlan& plan, const ReceptionSite& site,
                            const PassState& s, int path, CoveragePoint& point) {
  const bool high = passReachesHighLatitude(plan, s);
  const PathGeometry& g = s.path;
  const double eElevationDeg = eHopElevationDeg(g);
  const auto p = static_cast<std::size_t>(path);
  for (int h = 1; h <= kHours; ++h) {
    const auto i = static_cast<std::size_t>(h - 1);
    const ModeHour mode = modeHourOf(s.hours.mufMhz[h], s.hours.fotMhz[h], s.hours.eMufMhz[h],
                                     s.hours.m3000F2[h], eElevationDeg, g);
    for (int k = 2; k <= s.circuit.freqCount; ++k) {
      const auto f = static_cast<std::size_t>(k - 2);
      const double fMhz = s.circuit.freqMhz[k];
      if (!(fMhz > 0.0)) continue;
      FrequencyResult carried = frequencyResultAt(fMhz, s.hours.fieldStrengthDb[k][h], mode, g);
      carried.rxGainDbi = rxGainTowardModeDbi(s, mode, fMhz);
      const HourNoise& noise = site.userNoise[i * plan.userSpectra.size() + f];
      const Reception r =
          receptionAt(plan, s, h, noise, s.hours.medianFieldDb[k][h], carried, high, false);
      point.snrDbHz[p][i][f] = static_cast<float>(r.snrDbHz);
      point.reliability[p][i][f] = static_cast<float>(r.reliability);
    }
  }
}

}  // namespace ionhop
