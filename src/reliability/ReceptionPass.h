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
  const NoiseCoefficients* coefficients = nullptr;
  ManMadeNoiseLine manMade;
  // Of the user frequencies, slots 2..freqCount at [slot - 2].
  std::vector<NoiseSpectrum> userSpectra;
};
// Throws NoiseDataError when the month's noise file is missing or refused.
ReceptionPlan receptionPlanOf(const Circuit& circuit);

struct ReceptionSite {
  NoiseSiteTerms noise;
  std::vector<BlockPowers> userBlocks;            // [slot - 2]
  std::array<double, kHours + 1> screenFoF2Mhz{};  // [hour]; 0: no screening
  // The noise of every hour at every user frequency, [(hour - 1) x F + slot - 2]:
  // the same for both paths (one receiver).
  std::vector<HourNoise> userNoise;
};
// The site 2 of s.circuit (its month, sunspot number and the coefficient tables).
ReceptionSite receptionSiteOf(const ReceptionPlan& plan, const PassState& s);

// The reception of one frequency of the pass's hour h (reliabilityNormal
// left 0 unless withNormal).
Reception receptionAt(const ReceptionPlan& plan, const PassState& s, int h,
                      const HourNoise& noise, double medianFieldDb,
                      const FrequencyResult& carried, bool highLatitude,
                      bool withNormal = true);

// Fills every hour's reception of the path result r from the pass s.
void computePathReception(const ReceptionPlan& plan, const ReceptionSite& site,
                          const PassState& s, PathResult& r);

// The SNR and reliability of every hour and user frequency of the pass for
// path 0 (short) or 1 (long) into point (a coverage sweep's grid point).
void storeCoverageReception(const ReceptionPlan& plan, const ReceptionSite& site,
                            const PassState& s, int path, CoveragePoint& point);

// Whether the pass's path reaches 60 degrees geomagnetic latitude (the decile row).
bool passReachesHighLatitude(const ReceptionPlan& plan, const PassState& s);

}  // namespace ionhop
