#pragma once

#include "state/PassState.h"

namespace ionhop {

// Basic field and focusing gain of the pass.
void computeFieldPathTerms(PassState& s);

// The terms of the field formula that hold for one hour h (1..24) of the pass.
struct FieldHourTerms {
  double gyroMhz = 0.0;       // mean gyro frequency of the F2 control points
  double basicFieldDb = 0.0;
  double powerDb = 0.0;       // transmitter power, dB above 1 kW
  double mufMhz = 0.0;
  double su = 0.0, sl = 0.0;  // (upper limit + gyro)^2, (LUF + gyro)^2
  double lossWeight = 0.0;
};
FieldHourTerms fieldHourTermsOf(const PassState& s, int h);

// The median field (dB above 1 uV/m, not rounded) at fMhz in the hour of
// terms, the above-MUF correction included: the field strength before the
// percent-of-time correction and the rounding.
double medianFieldDb(const PassState& s, const FieldHourTerms& terms, double fMhz);

// Field strength at every hour and frequency slot 1..freqCount: slot 1 at
// the hour's MUF, slots 2.. at the circuit's user frequencies; rounded in
// fieldStrengthDb, the median before rounding in medianFieldDb.
void computeFieldStrength(PassState& s);

// Correction in dB for a frequency above the MUF on a path up to 4000 km.
double aboveMufCorrection(double pathLengthKm, double freqMhz, double mufMhz);

// Correction in dB from the median to the 10 % or 90 % value of the field at
// freqMhz (any percentage but 10 and 50 counts as 90).
double percentOfTimeCorrection(int percentOfTime, double freqMhz, double mufMhz);

}  // namespace ionhop
