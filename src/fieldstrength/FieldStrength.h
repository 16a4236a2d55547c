#pragma once

#include "state/PassState.h"

namespace ionhop {

// Basic field and focusing gain of the pass.
void computeFieldPathTerms(PassState& s);

// Field strength at every hour and frequency slot 1..freqCount.
void computeFieldStrength(PassState& s);

// Correction in dB for frequencies above the MUF on paths up to 4000 km.
double aboveMufCorrection(const PassState& s, int h, int k);

// Correction in dB from the median to the 10 % or 90 % value.
double percentOfTimeCorrection(const PassState& s, int h, int k);

}  // namespace ionhop
