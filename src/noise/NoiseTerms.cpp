#include "noise/NoiseTerms.h"

#include <cmath>

namespace ionhop {
namespace {

constexpr double kPiNoise = 3.141592653589793;

// FAKP(j, k, t), 1-based j, k; 0-based block t.
double fakp(const NoiseCoefficients& c, int j, int k, int block) {
  return c.fakp[static_cast<std::size_t>((j - 1) + kFakpLatTerms * ((k - 1) + kFakpSecondIndex * block))];
}

// Horner over count coefficients v[first], v[first + 1], ... (highest power first).
double horner(const double* v, int count, double x) {
  double sum = v[0];
  for (int i = 1; i < count; ++i) sum = sum * x + v[i];
  return sum;
}

// DUD(i, curve, n): 1-based i and n; 0-based curve. The polynomial's coefficients are consecutive.
const double* dudCurve(const NoiseCoefficients& c, int curve, int n) {
  return &c.dud[static_cast<std::size_t>(kDudTerms * (curve + kNoiseCurves * (n - 1)))];
}

}  // namespace

void noiseSiteSines(double latDeg, double longDeg, double sinLong[kFakpLongTerms],
                    double sinLat[kFakpLatTerms]) {
  const double eastDeg = longDeg >= 0.0 ? longDeg : longDeg + 360.0;
  const double q = eastDeg * kPiNoise / 360.0;
  for (int k = 1; k <= kFakpLongTerms; ++k) sinLong[k - 1] = std::sin(k * q);
  const double x = (latDeg + 90.0) * kPiNoise / 180.0;
  for (int j = 1; j <= kFakpLatTerms; ++j) sinLat[j - 1] = std::sin(j * x);
}

double fam1MhzFromSines(const NoiseCoefficients& c, int block, double latDeg,
                        const double sinLong[kFakpLongTerms], const double sinLat[kFakpLatTerms]) {
  double fam1 = 0.0;
  for (int j = 1; j <= kFakpLatTerms; ++j) {
    double z = 0.0;
    for (int k = 1; k <= kFakpLongTerms; ++k) z += sinLong[k - 1] * fakp(c, j, k, block);
    z += fakp(c, j, kFakpSecondIndex, block);
    fam1 += sinLat[j - 1] * z;
  }
  const double x = (latDeg + 90.0) * kPiNoise / 180.0;
  const auto t = static_cast<std::size_t>(2 * block);
  return fam1 + c.fakabp[t] + c.fakabp[t + 1] * x;
}

CurveArguments curveArgumentsOf(double fMhz) {
  CurveArguments a;
  a.log10Mhz = std::log10(fMhz);
  a.u = (8.0 * std::pow(2.0, a.log10Mhz) - 11.0) / 4.0;
  // log10 of min(f, cap): of f itself up to the cap.
  a.decileX = fMhz <= kDecileCurveMaxMhz ? a.log10Mhz : std::log10(kDecileCurveMaxMhz);
  a.sigmaFamX = fMhz <= kSigmaFamCurveMaxMhz ? a.log10Mhz : std::log10(kSigmaFamCurveMaxMhz);
  return a;
}

FrequencyCurves frequencyCurvesOf(const NoiseCoefficients& c, int curve, double fMhz) {
  return frequencyCurvesOf(c, curve, curveArgumentsOf(fMhz));
}

FrequencyCurves frequencyCurvesOf(const NoiseCoefficients& c, int curve,
                                  const CurveArguments& arguments) {
  const double* fam = &c.fam[static_cast<std::size_t>(kFamRows * curve)];
  FrequencyCurves r;
  const double u = arguments.u;
  r.a = horner(fam, kFamTerms, u);
  r.b = horner(fam + kFamTerms, kFamTerms, u);
  r.a1 = horner(fam, kFamTerms, kFamU1Mhz);
  r.b1 = horner(fam + kFamTerms, kFamTerms, kFamU1Mhz);
  const double x = arguments.decileX;
  r.upperDecileDb = horner(dudCurve(c, curve, 1), kDudTerms, x);
  r.lowerDecileDb = horner(dudCurve(c, curve, 2), kDudTerms, x);
  r.sigmaUpperDb = horner(dudCurve(c, curve, 3), kDudTerms, x);
  r.sigmaLowerDb = horner(dudCurve(c, curve, 4), kDudTerms, x);
  r.sigmaFamDb = horner(dudCurve(c, curve, 5), kDudTerms, arguments.sigmaFamX);
  return r;
}

double dbToPower(double db) { return std::pow(10.0, db / 10.0); }
double powerToDb(double power) { return 10.0 * std::log10(power); }

double powerBlendDb(double aDb, double bDb, double w) {
  if (w == 0.0) return aDb;
  return powerToDb(dbToPower(aDb) * (1.0 - w) + dbToPower(bDb) * w);
}

}  // namespace ionhop
