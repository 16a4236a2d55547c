#pragma once

#include "state/PassState.h"

namespace ionhop {

// Basic field and focusing gain of the pass.
void computeFieldPathTerms(PassState& s);

// Field strength at every hour and frequency slot 1..freqCount: slot 1 at
// the hour's MUF, slots 2.. at the circuit's user frequencies.
void computeFieldStrength(PassState& s);

// Correction in dB for a frequency above the MUF on a path up to 4000 km.
double aboveMufCorrection(double pathLengthKm, double freqMhz, double mufMhz);

// Correction in dB from the median to the 10 % or 90 % value of the field at
// freqMhz (any percentage but 10 and 50 counts as 90).
double percentOfTimeCorrection(int percentOfTime, double freqMhz, double mufMhz);

}  // namespace ionhop
