#pragma once

// The pieces of the atmospheric-noise formulas that the one-site functions
// and the sweeps' precomputed form share.

#include "ionhop/Noise.h"

namespace ionhop {

inline constexpr int kNoiseTimeBlocks = 6;     // 4-hour local-time blocks
inline constexpr int kNoiseBlockHours = 4;
inline constexpr double kNoiseDegPerHour = 15.0;
inline constexpr int kFakpLatTerms = 29;       // FAKP's first index: sine terms in latitude
inline constexpr int kFakpLongTerms = 15;      // its second: sine terms in longitude (16th: constant)
inline constexpr int kFakpSecondIndex = 16;
inline constexpr int kNoiseCurves = 12;        // FAM, DUD second index: 6 blocks north, 6 south
inline constexpr int kFamTerms = 7;            // degree-6 polynomials A (1..7) and B (8..14)
inline constexpr int kFamRows = 14;
inline constexpr int kDudTerms = 5;            // degree-4 polynomials
// The decile curves stop at 20 MHz, the sigma of Fam at 10 MHz.
inline constexpr double kDecileCurveMaxMhz = 20.0;
inline constexpr double kSigmaFamCurveMaxMhz = 10.0;
// u of the frequency polynomials at 1 MHz.
inline constexpr double kFamU1Mhz = -0.75;

// sin(k q), k = 1..15 (q half the east longitude), and sin(j x), j = 1..29
// (x the colatitude from the south pole), of a site.
void noiseSiteSines(double latDeg, double longDeg, double sinLong[kFakpLongTerms],
                    double sinLat[kFakpLatTerms]);

// Fam at 1 MHz of block 0..5 from a site's sines.
double fam1MhzFromSines(const NoiseCoefficients& c, int block, double latDeg,
                        const double sinLong[kFakpLongTerms], const double sinLat[kFakpLatTerms]);

// FAM / DUD curve 0..11 of a block: the block itself north of the equator
// (latitude 0 counts as north), block + 6 south of it.
inline int noiseCurveIndex(int block, double latDeg) {
  return latDeg < 0.0 ? block + kNoiseTimeBlocks : block;
}

// The frequency curves of one block's curve index at one frequency.
struct FrequencyCurves {
  double a = 0.0, b = 0.0;      // A(u(f)), B(u(f))
  double a1 = 0.0, b1 = 0.0;    // A(u0), B(u0) at 1 MHz
  double upperDecileDb = 0.0, lowerDecileDb = 0.0;
  double sigmaUpperDb = 0.0, sigmaLowerDb = 0.0, sigmaFamDb = 0.0;
};
FrequencyCurves frequencyCurvesOf(const NoiseCoefficients& c, int curve, double fMhz);

// The arguments of those polynomials at one frequency, the same for every
// curve: u(f) of FAM, log10 f of DUD's deciles (capped at 20 MHz) and of its
// sigma of Fam (capped at 10 MHz).
struct CurveArguments {
  double log10Mhz = 0.0;  // log10 f
  double u = 0.0;
  double decileX = 0.0;
  double sigmaFamX = 0.0;
};
CurveArguments curveArgumentsOf(double fMhz);
// frequencyCurvesOf(c, curve, fMhz) with arguments = curveArgumentsOf(fMhz).
FrequencyCurves frequencyCurvesOf(const NoiseCoefficients& c, int curve,
                                  const CurveArguments& arguments);

// Fa(f) = C A(u(f)) + B(u(f)) with C = Fam1 (2 - A(u0)) - B(u0).
inline double atmosphericFaDb(const FrequencyCurves& f, double fam1MhzDb) {
  const double c = fam1MhzDb * (2.0 - f.a1) - f.b1;
  return c * f.a + f.b;
}

// 10 log10(10^(a/10) (1 - w) + 10^(b/10) w).
double powerBlendDb(double aDb, double bDb, double w);

// The man-made noise of the line and the (unscreened) galactic noise at the
// frequency whose log10 f is log10Mhz: manMadeNoise and galacticNoise of ionhop/Noise.h.
NoiseComponent manMadeNoiseAtLog10(const ManMadeNoiseLine& line, double log10Mhz);
NoiseComponent galacticNoiseAtLog10(double log10Mhz);

// 10^(dB / 10) and back.
double dbToPower(double db);
double powerToDb(double power);

}  // namespace ionhop
