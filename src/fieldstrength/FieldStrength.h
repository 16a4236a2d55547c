#pragma once

#include "state/PassState.h"

namespace ionhop {

// Step 11 of a path pass: the basic field and the focusing gain of the path,
//   basic field = 139.6 - 20 log10(p')  (dB above 1 uV/m, p' the slant path in km),
//   focusing gain = 10 log10(theta / sin theta), at most 15 dB,
// theta = pi D / 20000 folded back above 20000 and 30000 km (D in km); 15 dB
// where sin theta is negative.
//   reads:  path.pathLengthKm (km), path.slantPathKm (km)
//   writes: field.basicFieldDb (dB above 1 uV/m), field.focusGainDb (dB)
// Source: E0 and the focusing gain Gap of ITU-R P.533-12, Annex 1,
// Section 5.3 (paths longer than 7000 km), with half the circumference taken
// as 20000 km.
void computeFieldPathTerms(PassState& s);

// Step 12 of a path pass: the field strength at every hour and frequency
// slot, slot 1 at the hour's MUF and slots 2..freqCount at the user
// frequencies. With u = (U + fH)^2, l = (L + fH)^2, s = (f + fH)^2 (U the
// upper limit, L the LUF, f the frequency, fH the mean gyro term, MHz),
//   E = P + (1 - (l / s + s / u) w) E0 - 30 + G + Gap,
//   w = u / (u + l), or l / (u + l) when L > U,
// P the power in dB above 1 kW, E0 the basic field, G the antenna gain (dBi),
// Gap the focusing gain; then the above-MUF and the percent-of-time
// corrections, rounded to a whole dB.
//   reads:  circuit.powerKw (kW), circuit.gainDbi (dBi), circuit.freqCount,
//           circuit.freqMhz[2..freqCount] (MHz), circuit.percentOfTime,
//           hours.upperLimitMhz, hours.mufMhz, hours.lufMhz ([1..24], MHz),
//           hours.meanGyroFreqMhz (MHz), field.basicFieldDb,
//           field.focusGainDb (dB), path.pathLengthKm (km)
//   writes: hours.fieldStrengthDb[1..freqCount][1..24] (dB above 1 uV/m),
//           hours.medianFieldDb[1..freqCount][1..24] (the same before the
//           percent-of-time correction and the rounding)
// Source: the field strength Etl of ITU-R P.533-12, Annex 1, Section 5.3
// (paths longer than 7000 km), for every path length, without its Ly term.
void computeFieldStrength(PassState& s);

// The terms of that formula that hold for one hour h (1..24) of the pass.
struct FieldHourTerms {
  double gyroMhz = 0.0;       // fH, MHz
  double basicFieldDb = 0.0;  // E0
  double powerDb = 0.0;       // P, dB above 1 kW
  double mufMhz = 0.0;
  double su = 0.0, sl = 0.0;  // u and l, MHz^2
  double lossWeight = 0.0;    // w
};
FieldHourTerms fieldHourTermsOf(const PassState& s, int h);

// The field (dB above 1 uV/m) at fMhz in the hour of terms with the
// transmitting gain txGainDbi, the above-MUF correction included: the field
// strength before the percent-of-time correction and the rounding, for any
// frequency (what computeFieldStrength gives its slots).
double medianFieldDb(const PassState& s, const FieldHourTerms& terms, double fMhz,
                     double txGainDbi);

// No more than medianFieldDb(s, terms, f, txGainDbi) at any frequency f from
// fLowMhz to fHighMhz (0 < fLowMhz <= fHighMhz): the band-loss factor at its
// least within the interval and the above-MUF correction at its greatest;
// +infinity when the terms give no finite bound. For a search that skips
// frequencies whose field cannot be strong enough.
double medianFieldUpperBoundDb(const PassState& s, const FieldHourTerms& terms, double fLowMhz,
                               double fHighMhz, double txGainDbi);

struct ModeHour;
// The transmitting gain the field of fMhz takes: the typed antenna's toward
// the mode of fMhz in that hour, else the circuit's gain.
double txGainTowardModeDbi(const PassState& s, const ModeHour& mode, double fMhz);

// Correction in dB for a frequency above the MUF on a path up to 4000 km.
double aboveMufCorrection(double pathLengthKm, double freqMhz, double mufMhz);

// Correction in dB from the median to the 10 % or 90 % value of the field at
// freqMhz (any percentage but 10 and 50 counts as 90).
double percentOfTimeCorrection(int percentOfTime, double freqMhz, double mufMhz);

}  // namespace ionhop
