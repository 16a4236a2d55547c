#pragma once

// The reception step of a pass: from the pass's median fields and the noise at
// site 2 to each hour's and frequency's SNR and reliability. A run makes one
// ReceptionPlan (what depends on the circuit's frequencies and settings
// alone), each receiving site one ReceptionSite (its noise maps evaluated
// once, its foF2 by hour), and each path pass then costs a few logarithms
// per hour and frequency.

#include <array>
#include <vector>

#include "ionhop/Coverage.h"
#include "ionhop/Prediction.h"
#include "noise/NoiseSpectrum.h"
#include "state/PassState.h"

namespace ionhop {

struct ReceptionPlan {
  ReceptionSettings settings;
  const NoiseCoefficients* coefficients = nullptr;  // of month
  int month = 1;
  ManMadeNoiseLine manMade;
  // Of the user frequencies, slots 2..freqCount at [slot - 2]: the noise
  // spectrum and log10 f.
  std::vector<NoiseSpectrum> userSpectra;
  std::vector<double> userLog10Mhz;
};
// Throws NoiseDataError when the month's noise file is missing or refused.
ReceptionPlan receptionPlanOf(const Circuit& circuit);

// The month's atmospheric spectra of the lowest reliable frequency's grid,
// and the least upper decile deviation (dB) of any of their curves, in each
// hemisphere ([0] north, [1] south).
struct ReliableGridAtmosphere {
  std::vector<AtmosphericSpectrum> spectra;  // [grid step]
  std::array<double, 2> leastUpperDecileDb{};
};

// What one grid step's search needs at one site and noise setting.
struct ReliableGridStep {
  bool made = false;
  ManMadeAndGalacticSpectrum others;
  // The SNR (dB-Hz) of a field of 0 dB above 1 uV/m received at 0 dBi over
  // the man-made noise alone, and the upper decile deviation (dB) of the
  // man-made and galactic noise together.
  double signalOverManMadeDb = 0.0;
  double manMadeGalacticUpperDb = 0.0;
  double log10Mhz = 0.0;  // log10 f
  BlockPowers blocks{};  // the site's atmospheric power of each block; 0: not made
};

// The grid's noise terms at one site, made as the search reaches them and
// kept for every hour and both paths.
struct ReliableGridNoise {
  const ReliableGridAtmosphere* atmosphere = nullptr;  // of the month
  std::vector<ReliableGridStep> steps;                 // [grid step]
};

struct ReceptionSite {
  NoiseSiteTerms noise;
  std::vector<BlockPowers> userBlocks;            // [slot - 2]
  std::array<double, kHours + 1> screenFoF2Mhz{};  // [hour]; 0: no screening
  // The noise of every hour at every user frequency, [(hour - 1) x F + slot - 2]:
  // the same for both paths (one receiver).
  std::vector<HourNoise> userNoise;
  ReliableGridNoise grid;
};
// The site 2 of s.circuit (its month, sunspot number and the coefficient
// tables). Without noise components, userNoise holds the total noise alone
// (all a coverage point's SNR needs).
ReceptionSite receptionSiteOf(const ReceptionPlan& plan, const PassState& s,
                              bool noiseComponents = true);

// The reception of one frequency of the pass's hour h (reliabilityNormal
// left 0 unless withNormal).
Reception receptionAt(const ReceptionPlan& plan, const PassState& s, int h,
                      const HourNoise& noise, double medianFieldDb,
                      const FrequencyResult& carried, bool highLatitude,
                      bool withNormal = true);

// Fills every hour's reception of the path result r from the pass s (site's
// grid noise grows as the search needs it).
void computePathReception(const ReceptionPlan& plan, ReceptionSite& site,
                          const PassState& s, PathResult& r);

// The SNR and reliability of every hour and user frequency of the pass for
// path 0 (short) or 1 (long) into point (a coverage sweep's grid point).
void storeCoverageReception(const ReceptionPlan& plan, const ReceptionSite& site,
                            const PassState& s, int path, CoveragePoint& point);

// Whether the pass's path reaches 60 degrees geomagnetic latitude (the decile row).
bool passReachesHighLatitude(const ReceptionPlan& plan, const PassState& s);

}  // namespace ionhop
