#include "reliability/ReceptionPass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "antenna/AntennaGainBound.h"
#include "fieldstrength/FieldStrength.h"
#include "fieldstrength/PropagationMode.h"
#include "fieldstrength/SiteAntennaGain.h"
#include "muf/F2LayerParams.h"
#include "reliability/ReliabilityBounds.h"
#include "reliability/SignalPower.h"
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

// The SNR at fMhz in hour h of the pass from the signal power there.
Snr snrAt(const PassState& s, int h, const NoiseComponent& totalNoise, double signalDbw, double fMhz,
          bool highLatitude) {
  return snrOf(signalDbw, totalNoise, signalDayToDayDeciles(fMhz / s.hours.mufMhz[h], highLatitude));
}

// The noise of an hour at a frequency outside the user frequencies.
HourNoise noiseAt(const ReceptionPlan& plan, const ReceptionSite& site, int h, double fMhz) {
  return hourNoiseAt(*plan.coefficients, plan.manMade, site.noise, fMhz, h,
                     galacticNoiseScreened(fMhz, site.screenFoF2Mhz[static_cast<std::size_t>(h)]));
}

// Steps of the grid whose atmospheric spectra are kept per month (2 to 60 MHz);
// a search above them evaluates its noise directly.
constexpr int kKeptGridSteps = 581;

// The atmospheric spectra of the kept grid steps for the month's coefficients,
// made once per process and month.
const ReliableGridAtmosphere& keptGridAtmosphereOf(const NoiseCoefficients& c, int month) {
  struct Kept {
    std::once_flag made;
    ReliableGridAtmosphere atmosphere;
  };
  static std::array<Kept, 12> kept;
  Kept& k = kept.at(static_cast<std::size_t>(month - 1));
  std::call_once(k.made, [&] {
    ReliableGridAtmosphere& a = k.atmosphere;
    a.spectra.reserve(kKeptGridSteps);
    double least[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (int i = 0; i < kKeptGridSteps; ++i) {
      a.spectra.push_back(atmosphericSpectrumOf(c, reliableGridFreqMhz(i)));
      for (int curve = 0; curve < kNoiseCurves; ++curve) {
        double& l = least[curve < kNoiseTimeBlocks ? 0 : 1];
        l = std::fmin(l, a.spectra.back().upperPower[static_cast<std::size_t>(curve)]);
      }
    }
    // The decile curves stop at 20 MHz, within the kept steps: higher steps share their values.
    for (std::size_t h = 0; h < 2; ++h) a.leastUpperDecileDb[h] = powerToDb(least[h]);
  });
  return k.atmosphere;
}

// Grid step i's terms at the site, kept in site.grid.
ReliableGridStep& gridStepAt(const ReceptionPlan& plan, ReceptionSite& site, int i) {
  ReliableGridNoise& g = site.grid;
  const auto step = static_cast<std::size_t>(i);
  if (g.atmosphere == nullptr) g.atmosphere = &keptGridAtmosphereOf(*plan.coefficients, plan.month);
  if (g.steps.size() <= step) g.steps.resize(step + 1);
  ReliableGridStep& t = g.steps[step];
  if (!t.made) {
    const double fMhz = reliableGridFreqMhz(i);
    t.log10Mhz = std::log10(fMhz);
    t.others = manMadeAndGalacticSpectrumOf(plan.manMade, fMhz);
    t.signalOverManMadeDb =
        availableSignalPowerDbw(0.0, fMhz, 0.0) - noiseDbwHzOf(t.others.manMadeFaDb);
    t.manMadeGalacticUpperDb = powerToDb((t.others.manMadeUpperPower + t.others.galacticUpperPower) /
                                         (t.others.manMadePower + t.others.galacticPower));
    t.made = true;
  }
  return t;
}

// The noise of hour h at grid step i, from the terms kept in site.grid
// (without components: its total alone).
HourNoise gridNoiseAt(const ReceptionPlan& plan, ReceptionSite& site, int h, int i,
                      bool components = true) {
  ReliableGridStep& terms = gridStepAt(plan, site, i);
  const double fMhz = reliableGridFreqMhz(i);
  const AtmosphericSpectrum& atmosphere = site.grid.atmosphere->spectra[static_cast<std::size_t>(i)];
  const NoiseTimeBlocks t = noiseTimeBlocksOf(h, site.noise.longDeg);
  for (const int block : {t.block, t.nextBlock}) {
    double& power = terms.blocks[static_cast<std::size_t>(block)];
    if (!(power > 0.0)) power = blockPowerOf(site.noise, atmosphere, block);
  }
  return hourNoiseOf(site.noise, atmosphere, terms.others, terms.blocks, h,
                     galacticNoiseScreened(fMhz, site.screenFoF2Mhz[static_cast<std::size_t>(h)]),
                     components);
}

}  // namespace

ManMadeNoiseLine manMadeNoiseLineOf(const ReceptionSettings& settings) {
  return settings.noiseLevelGiven ? manMadeNoiseLineAt3Mhz(settings.noiseLevelDbwHz)
                                  : manMadeNoiseLineOf(settings.noiseEnvironment);
}

ReceptionPlan receptionPlanOf(const Circuit& circuit) {
  ReceptionPlan plan;
  plan.settings = circuit.reception;
  plan.month = circuit.month;
  plan.coefficients = &noiseCoefficientsOfMonth(circuit.month);
  plan.manMade = manMadeNoiseLineOf(circuit.reception);
  for (int k = 2; k <= circuit.freqCount; ++k) {
    plan.userSpectra.push_back(noiseSpectrumOf(*plan.coefficients, plan.manMade,
                                               circuit.freqMhz[k] > 0.0 ? circuit.freqMhz[k] : 1.0));
    plan.userLog10Mhz.push_back(std::log10(circuit.freqMhz[k]));
  }
  return plan;
}

ReceptionSite receptionSiteOf(const ReceptionPlan& plan, const PassState& s, bool noiseComponents) {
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
                      galacticNoiseScreened(plan.userSpectra[f].fMhz, screen), noiseComponents);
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
  const Snr snr = snrAt(s, h, noise.total, r.signalDbw, fMhz, highLatitude);
  r.snrDbHz = snr.medianDbHz;
  r.snrUpperDb = snr.upperDb;
  r.snrLowerDb = snr.lowerDb;
  if (carried.layer != Layer::kNone) {
    r.reliability = basicCircuitReliability(snr, plan.settings.requiredSnrDbHz);
    if (withNormal) r.reliabilityNormal = normalCircuitReliability(snr, plan.settings.requiredSnrDbHz);
  }
  return r;
}

namespace {

// One hour of a path pass, for the reception of frequencies outside the slots.
struct OffSlotHour {
  const ReceptionPlan& plan;
  ReceptionSite& site;
  const PassState& s;
  int h;
  bool highLatitude;
  FieldHourTerms terms;
  ModeHour mode;
};

// The reception at fMhz in that hour with its noise there, its field from the slots' formula.
Reception receptionOffSlots(const OffSlotHour& o, double fMhz, const HourNoise& noise,
                            bool withNormal) {
  const PassState& s = o.s;
  const double field = medianFieldDb(s, o.terms, fMhz, txGainTowardModeDbi(s, o.mode, fMhz));
  const double rounded = field + percentOfTimeCorrection(s.circuit.percentOfTime, fMhz, o.terms.mufMhz);
  // The mode as the model decides it: from the field rounded to whole dB.
  FrequencyResult carried = frequencyResultAt(
      fMhz, roundToInt(std::fmax(-30000.0, std::fmin(30000.0, rounded))), o.mode, s.path);
  carried.rxGainDbi = rxGainTowardModeDbi(s, o.mode, fMhz);
  return receptionAt(o.plan, s, o.h, noise, field, carried, o.highLatitude, withNormal);
}

// Slack (dB) on the search's bound, far above the rounding of its arithmetic.
constexpr double kSearchBoundSlackDb = 1e-6;
// Grid steps evaluated one by one rather than bounded further.
constexpr int kSearchLeafSteps = 4;

// The lowest frequency of the grid up to the hour's upper limit whose
// reliability reaches the required one; 0 when none does. Ascending, the first
// that reaches it, as a scan of every grid frequency finds it. A range of the
// grid is skipped where the SNR cannot reach the margin the requirement needs
// (without a gain function, and when the requirement is above 0.5): the field
// at most medianFieldUpperBoundDb, a typed antenna's gain at most
// antennaGainUpperBoundDbi toward the elevations of the range's modes, the
// noise at least the man-made noise, its upper
// decile deviation at least the least of the man-made and galactic noise's and
// the month's atmospheric curves', the day-to-day deviation at least the
// decile table's least over the range.
double lowestReliableFreqMhz(const OffSlotHour& o, double upperLimitMhz) {
  const ReceptionSettings& settings = o.plan.settings;
  const int steps = static_cast<int>(
      std::floor((upperLimitMhz - kReliableGridLowestMhz) / kReliableGridStepMhz + 1e-9));
  // receptionOffSlots's reliability, from the total noise alone, and neither
  // the receiving gain nor the noise where no mode carries the frequency.
  const auto reaches = [&](int i) {
    const double fMhz = reliableGridFreqMhz(i);
    const PassState& s = o.s;
    const double field = medianFieldDb(s, o.terms, fMhz, txGainTowardModeDbi(s, o.mode, fMhz));
    const double rounded = field + percentOfTimeCorrection(s.circuit.percentOfTime, fMhz, o.terms.mufMhz);
    FrequencyResult carried = frequencyResultAt(
        fMhz, roundToInt(std::fmax(-30000.0, std::fmin(30000.0, rounded))), o.mode, s.path);
    // No mode: reliability 0.
    if (carried.layer == Layer::kNone) return 0.0 >= settings.requiredReliability;
    if (!settings.rxGain) carried.rxGainDbi = rxGainTowardModeDbi(s, o.mode, fMhz);
    const HourNoise noise = i < kKeptGridSteps ? gridNoiseAt(o.plan, o.site, o.h, i, false)
                                               : noiseAt(o.plan, o.site, o.h, fMhz);
    const double signalDbw = availableSignalPowerDbw(field, fMhz, gainOf(settings, s, o.h, carried));
    return basicCircuitReliability(snrAt(s, o.h, noise.total, signalDbw, fMhz, o.highLatitude),
                                   settings.requiredSnrDbHz) >= settings.requiredReliability;
  };
  const Circuit& c = o.s.circuit;
  const bool typed = hasTypedAntenna(c.txAntenna) || hasTypedAntenna(c.rxAntenna);
  const bool bounded = !settings.rxGain && settings.requiredReliability > 0.5 && steps < kKeptGridSteps;
  if (!bounded) {
    for (int i = 0; i <= steps; ++i)
      if (reaches(i)) return reliableGridFreqMhz(i);
    return 0.0;
  }
  const double rxGainDbi = c.rxAntenna.isotropicGainDbi + settings.rxGainDbi;
  // receptionOffSlots's reliability where the gains are the circuit's fixed
  // ones (gainOf and txGainTowardModeDbi without a typed antenna or a gain
  // function), from the total noise alone.
  const auto reachesWithFixedGains = [&](int i) {
    const double fMhz = reliableGridFreqMhz(i);
    const PassState& s = o.s;
    const double field = medianFieldDb(s, o.terms, fMhz, c.gainDbi);
    const double rounded = field + percentOfTimeCorrection(c.percentOfTime, fMhz, o.terms.mufMhz);
    if (!modeCarries(fMhz, roundToInt(std::fmax(-30000.0, std::fmin(30000.0, rounded))), o.mode))
      return false;
    const HourNoise noise = gridNoiseAt(o.plan, o.site, o.h, i, false);
    const double log10Mhz = gridStepAt(o.plan, o.site, i).log10Mhz;
    const double signalDbw = availableSignalPowerDbwAtLog10(field, log10Mhz, rxGainDbi);
    return basicCircuitReliability(snrAt(s, o.h, noise.total, signalDbw, fMhz, o.highLatitude),
                                   settings.requiredSnrDbHz) >= settings.requiredReliability;
  };
  // The gains' upper bounds toward the hour's two mode elevations (a typed
  // antenna's over every frequency; a fixed gain is itself), E up to the
  // E-layer MUF and F above it (modeElevationDeg).
  struct GainBounds {
    double e, f;
  };
  const auto boundsOf = [&](const Antenna& antenna, double fixedDbi, double offBeamDeg) {
    if (!hasTypedAntenna(antenna)) return GainBounds{fixedDbi, fixedDbi};
    return GainBounds{antennaGainUpperBoundDbi(antenna, o.mode.eElevationDeg, offBeamDeg),
                      antennaGainUpperBoundDbi(antenna, o.mode.fElevationDeg, offBeamDeg)};
  };
  const bool longPath = o.s.pathSelector == 'L';
  const GainBounds txBounds =
      boundsOf(c.txAntenna, c.gainDbi, rayOffBeamDeg(o.s.path.azimuth1Deg, longPath, c.txBeamDeg));
  const GainBounds rxBounds = boundsOf(c.rxAntenna, c.rxAntenna.isotropicGainDbi,
                                       rayOffBeamDeg(o.s.path.azimuth2Deg, longPath, c.rxBeamDeg));
  // The greatest of a gain over fLow..fHigh: E's where some step is at or
  // below the E-layer MUF, F's where some is above it.
  const auto greatestGainDbi = [&](const GainBounds& b, double fLow, double fHigh) {
    const double eMufMhz = o.mode.eMufMhz;
    if (fHigh > eMufMhz && !(fLow > eMufMhz)) return std::fmax(b.e, b.f);
    return fHigh > eMufMhz ? b.f : b.e;
  };
  const double mufMhz = o.s.hours.mufMhz[o.h];
  const double manMadeUpperDb = o.plan.manMade.upperDecileDb;
  // Whether some frequency of steps first..last may reach the requirement.
  const auto mayReach = [&](int first, int last) {
    // Copies: a step made later may move the kept ones.
    const ReliableGridStep low = gridStepAt(o.plan, o.site, first);
    const ReliableGridStep high = gridStepAt(o.plan, o.site, last);
    const double fLow = reliableGridFreqMhz(first), fHigh = reliableGridFreqMhz(last);
    // Signal over man-made noise is linear in log f, the man-made and galactic
    // deviation monotonic in it: each at its extreme at an end.
    const double rxDbi = greatestGainDbi(rxBounds, fLow, fHigh) + settings.rxGainDbi;
    const double snrDbHz =
        medianFieldUpperBoundDb(o.s, o.terms, fLow, fHigh, greatestGainDbi(txBounds, fLow, fHigh)) +
        rxDbi + std::fmax(low.signalOverManMadeDb, high.signalOverManMadeDb);
    const double noiseUpperDb =
        std::fmin(std::fmin(low.manMadeGalacticUpperDb, high.manMadeGalacticUpperDb),
                  std::fmin(manMadeUpperDb, o.site.grid.atmosphere->leastUpperDecileDb[
                                                o.site.noise.curveOffset == 0 ? 0 : 1]));
    const double margin = leastSnrMarginForReliabilityDb(
        settings.requiredReliability, noiseUpperDb,
        leastDayToDayLowerDecileDb(fLow / mufMhz, fHigh / mufMhz, o.highLatitude));
    return !(snrDbHz < settings.requiredSnrDbHz + margin - kSearchBoundSlackDb);
  };
  // Depth first, lower half first: the first step found is the scan's.
  const auto first = [&](const auto& self, int lo, int hi) -> int {
    if (!mayReach(lo, hi)) return -1;
    if (hi - lo < kSearchLeafSteps) {
      for (int i = lo; i <= hi; ++i)
        if (typed ? reaches(i) : reachesWithFixedGains(i)) return i;
      return -1;
    }
    const int mid = lo + (hi - lo) / 2;
    const int below = self(self, lo, mid);
    return below >= 0 ? below : self(self, mid + 1, hi);
  };
  const int found = steps >= 0 ? first(first, 0, steps) : -1;
  return found >= 0 ? reliableGridFreqMhz(found) : 0.0;
}

}  // namespace

void computePathReception(const ReceptionPlan& plan, ReceptionSite& site,
                          const PassState& s, PathResult& r) {
  const bool high = passReachesHighLatitude(plan, s);
  const PathGeometry& g = s.path;
  const double eElevationDeg = eHopElevationDeg(g);
  for (int h = 1; h <= kHours; ++h) {
    HourResult& hour = r.hours[static_cast<std::size_t>(h - 1)];
    const OffSlotHour off{plan, site, s, h, high, fieldHourTermsOf(s, h),
                          modeHourOf(s.hours.mufMhz[h], s.hours.fotMhz[h], s.hours.eMufMhz[h],
                                     s.hours.m3000F2[h], eElevationDeg, g)};
    // At the MUF and the user frequencies, from the pass's own fields.
    hour.atMuf.reception = receptionAt(plan, s, h, noiseAt(plan, site, h, hour.mufMhz),
                                       s.hours.medianFieldDb[1][h], hour.atMuf, high);
    for (std::size_t i = 0; i < hour.frequencies.size(); ++i) {
      FrequencyResult& f = hour.frequencies[i];
      if (!(f.freqMhz > 0.0)) continue;
      const HourNoise& noise = site.userNoise[static_cast<std::size_t>(h - 1) * plan.userSpectra.size() + i];
      f.reception = receptionAt(plan, s, h, noise, s.hours.medianFieldDb[i + 2][h], f, high);
    }
    HourReception& summary = hour.reception;
    summary.atFot = receptionOffSlots(off, hour.fotMhz, noiseAt(plan, site, h, hour.fotMhz), true);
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
    summary.lowestReliableFreqMhz = lowestReliableFreqMhz(off, hour.upperLimitMhz);
  }
}

void storeCoverageReception(const ReceptionPlan& plan, const ReceptionSite& site,
                            const PassState& s, int path, CoveragePoint& point) {
  const bool high = passReachesHighLatitude(plan, s);
  const PathGeometry& g = s.path;
  const Circuit& c = s.circuit;
  // The modes' elevations matter only to a typed receiving antenna or a gain
  // function; otherwise a frequency's mode is its layer alone.
  const bool elevations = hasTypedAntenna(c.rxAntenna) || static_cast<bool>(plan.settings.rxGain);
  const double eElevationDeg = elevations ? eHopElevationDeg(g) : 0.0;
  const auto p = static_cast<std::size_t>(path);
  for (int h = 1; h <= kHours; ++h) {
    const auto i = static_cast<std::size_t>(h - 1);
    ModeHour mode;
    if (elevations) {
      mode = modeHourOf(s.hours.mufMhz[h], s.hours.fotMhz[h], s.hours.eMufMhz[h], s.hours.m3000F2[h],
                        eElevationDeg, g);
    } else {
      mode.mufMhz = s.hours.mufMhz[h];
      mode.fotMhz = s.hours.fotMhz[h];
      mode.eMufMhz = s.hours.eMufMhz[h];
    }
    for (int k = 2; k <= c.freqCount; ++k) {
      const auto f = static_cast<std::size_t>(k - 2);
      const double fMhz = c.freqMhz[k];
      if (!(fMhz > 0.0)) continue;
      const std::int16_t fieldDb = s.hours.fieldStrengthDb[k][h];
      double gainDbi = c.rxAntenna.isotropicGainDbi + plan.settings.rxGainDbi;
      if (elevations) {
        FrequencyResult carried = frequencyResultAt(fMhz, fieldDb, mode, g);
        carried.rxGainDbi = rxGainTowardModeDbi(s, mode, fMhz);
        gainDbi = gainOf(plan.settings, s, h, carried);
      }
      const HourNoise& noise = site.userNoise[i * plan.userSpectra.size() + f];
      // As receptionAt: the signal, the SNR and, where a mode carries the frequency, the reliability.
      const double signalDbw =
          availableSignalPowerDbwAtLog10(s.hours.medianFieldDb[k][h], plan.userLog10Mhz[f], gainDbi);
      const Snr snr = snrAt(s, h, noise.total, signalDbw, fMhz, high);
      point.snrDbHz[p][i][f] = static_cast<float>(snr.medianDbHz);
      point.reliability[p][i][f] =
          modeCarries(fMhz, fieldDb, mode)
              ? static_cast<float>(basicCircuitReliability(snr, plan.settings.requiredSnrDbHz))
              : 0.0f;
    }
  }
}

}  // namespace ionhop
