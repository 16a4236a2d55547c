#include "fieldstrength/FieldStrength.h"

#include <cmath>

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

void computeFieldStrength(PassState& s) {
  const double gyroMhz = s.hours.meanGyroFreqMhz;
  const double basicFieldDb = s.field.basicFieldDb;
  // Power in dB relative to 1 kW: the same for every hour and slot.
  const double powerDb = kPowerRatioDbPerDecade * std::log(s.circuit.powerKw) / kLn10Approx;
  // A typed transmitting antenna's gain toward each slot's mode takes the
  // place of the circuit's one gain.
  const Antenna& txAntenna = s.circuit.txAntenna;
  const bool typedTx = hasTypedAntenna(txAntenna);
  const double txOffBeamDeg =
      typedTx ? rayOffBeamDeg(s.path.azimuth1Deg, s.pathSelector == 'L', s.circuit.txBeamDeg) : 0.0;
  const double eElevationDeg = typedTx ? eHopElevationDeg(s.path) : 0.0;
  const int firstSlot = typedTx && s.txGainTable ? 2 : 1;

  for (int h = 1; h <= kHours; ++h) {
    const double upperMhz = s.hours.upperLimitMhz[h];
    const double mufMhz = s.hours.mufMhz[h];
    const double lufMhz = s.hours.lufMhz[h];
    const double su = (upperMhz + gyroMhz) * (upperMhz + gyroMhz);
    const double sl = (lufMhz + gyroMhz) * (lufMhz + gyroMhz);
    // The band loss vanishes at the LUF and at the upper limit.
    const double lossWeight = lufMhz > upperMhz ? sl / (su + sl) : su / (su + sl);

    ModeHour mode;
    if (typedTx)
      mode = modeHourOf(mufMhz, s.hours.fotMhz[h], s.hours.eMufMhz[h], s.hours.m3000F2[h],
                        eElevationDeg, s.path);

    for (int k = firstSlot; k <= s.circuit.freqCount; ++k) {
      const double fMhz = k == 1 ? mufMhz : s.circuit.freqMhz[k];
      const double sf = (fMhz + gyroMhz) * (fMhz + gyroMhz);
      const double txGainDbi =
          typedTx ? siteGainDbi(txAntenna, s.txGainTable, k - 2, modeElevationDeg(fMhz, mode),
                                txOffBeamDeg, fMhz)
                  : s.circuit.gainDbi;
      double fieldDb = powerDb + ((1.0 - (sl / sf + sf / su) * lossWeight) * basicFieldDb -
                                  kFieldOffsetDb + txGainDbi + s.field.focusGainDb);
      // A field that is not a number (no logarithm of the power) counts as no field.
      if (!(fieldDb >= kFieldFloorDb)) fieldDb = kFieldFloorDb;
      fieldDb = fieldDb + aboveMufCorrection(s.path.pathLengthKm, fMhz, mufMhz);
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
