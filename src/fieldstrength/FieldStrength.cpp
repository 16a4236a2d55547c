#include "fieldstrength/FieldStrength.h"

#include <cmath>
#include <limits>

#include "fieldstrength/FieldStrengthTables.h"
#include "fieldstrength/PropagationMode.h"
#include "fieldstrength/SiteAntennaGain.h"
#include "state/Constants.h"
#include "state/PredictionGuard.h"
#include "state/RoundToInt.h"

namespace ionhop {

namespace {

// The focusing angle reaches pi at 20000 km (about half the circumference),
// comes back to pi / 2 at 30000 km and rises to pi again towards 40000 km.
constexpr double kFocusHalfTurnKm = 20000.0;
constexpr double kFocusReturnKm = 30000.0;
constexpr double kFocusGainLimitDb = 15.0;

// Basic field: 139.6 dB above 1 uV/m at 1 km of slant path, falling as 1 / d.
constexpr double kBasicFieldAt1KmDb = 139.6;
constexpr double kAmplitudeRatioDbPerDecade = 20.0;
constexpr double kPowerRatioDbPerDecade = 10.0;

// Fixed offset of the field formula in dB.
constexpr double kFieldOffsetDb = 30.0;

// Lowest field before the above-MUF and percent-of-time corrections.
constexpr double kFieldFloorDb = -999.0;

}  // namespace

void computeFieldPathTerms(PassState& s) {
  const double pathLengthKm = s.path.pathLengthKm;
  const double theta0 = pathLengthKm * kPi / kFocusHalfTurnKm;

  double focusAngleRad = theta0;
  if (pathLengthKm > kFocusHalfTurnKm) focusAngleRad = kTwoPi - theta0;
  if (pathLengthKm > kFocusReturnKm) focusAngleRad = theta0 - kPi;

  const double sinFocus = std::sin(focusAngleRad);
  double focusGainDb = kFocusGainLimitDb;  // where the sine is negative
  if (!(sinFocus < 0.0)) {
    focusGainDb = kPowerRatioDbPerDecade * std::log(focusAngleRad / sinFocus) / kLn10Approx;
    if (focusGainDb > kFocusGainLimitDb) focusGainDb = kFocusGainLimitDb;
  }
  s.field.focusGainDb = focusGainDb;

  s.field.basicFieldDb =
      kBasicFieldAt1KmDb - kAmplitudeRatioDbPerDecade * std::log(s.path.slantPathKm) / kLn10Approx;
}

FieldHourTerms fieldHourTermsOf(const PassState& s, int h) {
  FieldHourTerms t;
  t.gyroMhz = s.hours.meanGyroFreqMhz;
  t.basicFieldDb = s.field.basicFieldDb;
  // Power in dB relative to 1 kW: the same for every hour and slot.
  t.powerDb = kPowerRatioDbPerDecade * std::log(s.circuit.powerKw) / kLn10Approx;
  const double upperMhz = s.hours.upperLimitMhz[h];
  t.mufMhz = s.hours.mufMhz[h];
  const double lufMhz = s.hours.lufMhz[h];
  t.su = (upperMhz + t.gyroMhz) * (upperMhz + t.gyroMhz);
  t.sl = (lufMhz + t.gyroMhz) * (lufMhz + t.gyroMhz);
  // The band loss vanishes at the LUF and at the upper limit.
  t.lossWeight = lufMhz > upperMhz ? t.sl / (t.su + t.sl) : t.su / (t.su + t.sl);
  return t;
}

double medianFieldDb(const PassState& s, const FieldHourTerms& t, double fMhz, double txGainDbi) {
  const double sf = (fMhz + t.gyroMhz) * (fMhz + t.gyroMhz);
  double fieldDb = t.powerDb + ((1.0 - (t.sl / sf + sf / t.su) * t.lossWeight) * t.basicFieldDb -
                                kFieldOffsetDb + txGainDbi + s.field.focusGainDb);
  // A field that is not a number (no logarithm of the power) counts as no field.
  if (!(fieldDb >= kFieldFloorDb)) fieldDb = kFieldFloorDb;
  return fieldDb + aboveMufCorrection(s.path.pathLengthKm, fMhz, t.mufMhz);
}

double medianFieldUpperBoundDb(const PassState& s, const FieldHourTerms& t, double fLowMhz,
                               double fHighMhz, double txGainDbi) {
  constexpr double kNoBound = std::numeric_limits<double>::infinity();
  if (!(fLowMhz + t.gyroMhz > 0.0) || !(t.su > 0.0) || !(t.sl >= 0.0)) return kNoBound;
  // The loss factor g(sf) = sl / sf + sf / su is convex in sf, least at
  // sqrt(sl su), greatest at an end of the interval.
  const double sLow = (fLowMhz + t.gyroMhz) * (fLowMhz + t.gyroMhz);
  const double sHigh = (fHighMhz + t.gyroMhz) * (fHighMhz + t.gyroMhz);
  const auto loss = [&](double sf) { return t.sl / sf + sf / t.su; };
  const double sLeast = std::fmin(sHigh, std::fmax(sLow, std::sqrt(t.sl * t.su)));
  const double scale = t.lossWeight * t.basicFieldDb;
  const double g = scale >= 0.0 ? loss(sLeast) : std::fmax(loss(sLow), loss(sHigh));
  const double fieldDb = t.powerDb + ((1.0 - g * t.lossWeight) * t.basicFieldDb - kFieldOffsetDb +
                                      txGainDbi + s.field.focusGainDb);
  // The correction is linear between its table's ratios: greatest at an end or a table ratio.
  const double pathKm = s.path.pathLengthKm;
  double correction = std::fmax(aboveMufCorrection(pathKm, fLowMhz, t.mufMhz),
                                aboveMufCorrection(pathKm, fHighMhz, t.mufMhz));
  for (const double ratio : aboveMufRatioTable) {
    const double fMhz = ratio * t.mufMhz;
    if (fMhz > fLowMhz && fMhz < fHighMhz)
      correction = std::fmax(correction, aboveMufCorrection(pathKm, fMhz, t.mufMhz));
  }
  const double bound = std::fmax(fieldDb, kFieldFloorDb) + correction;
  return std::isnan(bound) ? kNoBound : bound;
}

double txGainTowardModeDbi(const PassState& s, const ModeHour& mode, double fMhz) {
  const Antenna& txAntenna = s.circuit.txAntenna;
  if (!hasTypedAntenna(txAntenna)) return s.circuit.gainDbi;
  return siteGainDbi(txAntenna, nullptr, 0, modeElevationDeg(fMhz, mode),
                     rayOffBeamDeg(s.path.azimuth1Deg, s.pathSelector == 'L', s.circuit.txBeamDeg),
                     fMhz);
}

void computeFieldStrength(PassState& s) {
  // A typed transmitting antenna's gain toward each slot's mode takes the
  // place of the circuit's one gain.
  const Antenna& txAntenna = s.circuit.txAntenna;
  const bool typedTx = hasTypedAntenna(txAntenna);
  const double txOffBeamDeg =
      typedTx ? rayOffBeamDeg(s.path.azimuth1Deg, s.pathSelector == 'L', s.circuit.txBeamDeg) : 0.0;
  const double eElevationDeg = typedTx ? eHopElevationDeg(s.path) : 0.0;
  const int firstSlot = typedTx && s.txGainTable ? 2 : 1;

  for (int h = 1; h <= kHours; ++h) {
    const FieldHourTerms terms = fieldHourTermsOf(s, h);
    const double mufMhz = terms.mufMhz;

    ModeHour mode;
    if (typedTx)
      mode = modeHourOf(mufMhz, s.hours.fotMhz[h], s.hours.eMufMhz[h], s.hours.m3000F2[h],
                        eElevationDeg, s.path);

    for (int k = firstSlot; k <= s.circuit.freqCount; ++k) {
      const double fMhz = k == 1 ? mufMhz : s.circuit.freqMhz[k];
      const double txGainDbi =
          typedTx ? siteGainDbi(txAntenna, s.txGainTable, k - 2, modeElevationDeg(fMhz, mode),
                                txOffBeamDeg, fMhz)
                  : s.circuit.gainDbi;
      double fieldDb = medianFieldDb(s, terms, fMhz, txGainDbi);
      s.hours.medianFieldDb[k][h] = fieldDb;
      fieldDb = fieldDb + percentOfTimeCorrection(s.circuit.percentOfTime, fMhz, mufMhz);
      if (!std::isfinite(fieldDb)) {
        const std::string where =
            "at UTC hour " + std::to_string(h) + ", frequency " + std::to_string(k);
        throwPredictionError("a field strength (dB)", fieldDb, where.c_str());
      }
      s.hours.fieldStrengthDb[k][h] = roundToInt(fieldDb);
    }
  }
}

}  // namespace ionhop
