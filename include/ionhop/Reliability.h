#pragma once

// From the field strength at the receiver to the chance that a link works:
// the available signal power, the signal-to-noise ratio (SNR) with its
// decile deviations, and the circuit reliability, after Recommendations
// ITU-R P.533 (sections 6 to 10) and P.842 as the ITU's P.533 implementation
// (ITURHFProp 14.2) computes them, with the normal-distribution reliability
// of the ITS programs beside it.
//
// Units: field strength E in dB(1 uV/m), frequency in MHz, gains in dBi,
// powers in dBW, SNR in dB-Hz (signal power over the noise in 1 Hz) unless a
// bandwidth is named, decile deviations in positive dB, reliabilities as
// fractions 0..1.

#include <span>
#include <string>
#include <string_view>

#include "ionhop/Noise.h"
#include "ionhop/Export.h"

namespace ionhop {

// ---- Signal -----------------------------------------------------------------------------

// Available power of a lossless receiving antenna of gain rxGainDbi (toward
// the arriving ray) in a field of fieldDbuV at fMhz: P = E + G - 20 log10 f -
// 107.2 dBW (P.533 section 6; 107.2 = 120 - 20 log 300 + 10 log 480 pi^2).
IONHOP_API double availableSignalPowerDbw(double fieldDbuV, double fMhz, double rxGainDbi);

// The signal's day-to-day decile deviations (P.842 Table 2 as P.533 uses it),
// by the ratio of the frequency to the path's basic MUF: rows <= 0.8, (0.8,1.0],
// (1.0,1.2], ... (3.0,4.0], > 4.0 (upper ends included), the higher row when
// the path reaches 60 degrees geomagnetic latitude.
struct SignalDeciles {
  double upperDb = 0.0;  // upper decile minus median
  double lowerDb = 0.0;  // median minus lower decile
};
IONHOP_API SignalDeciles signalDayToDayDeciles(double fOverBasicMuf, bool highGeomagneticLatitude);

// The signal's deviations within the hour: 5 dB up, 8 dB down (P.842).
inline constexpr SignalDeciles kSignalWithinHourDeciles{5.0, 8.0};

// Geomagnetic latitude (deg) of a point, centred dipole with its north pole
// at 78.5 N 68.2 W (the pole of the P.533 implementation's decile test;
// the F2 model has its own dipole, at 69.0 W).
IONHOP_API double decileGeomagneticLatitudeDeg(double latDeg, double longDeg);

// Whether a path longer than 2000 km counts as reaching 60 degrees
// geomagnetic latitude, for the great circle that leaves site 1 at bearing
// azimuth1Deg (the short or the long path). Paths of 2000 km or less never do.
// kSampledPath (Ionhop's rule): |geomagnetic latitude| >= 60 anywhere between
// the points 1000 km from each end, sampled every 100 km. kP533ThreePoints
// (the P.533 implementation's): geomagnetic latitude >= +60 at the mid-path
// point or at either 1000 km point. The two differ on southern and grazing paths.
enum class HighLatitudeRule { kSampledPath, kP533ThreePoints };
IONHOP_API bool pathReachesHighGeomagneticLatitude(
    double lat1Deg, double long1Deg, double azimuth1Deg, double distanceKm,
    HighLatitudeRule rule = HighLatitudeRule::kSampledPath);

// ---- SNR ---------------------------------------------------------------------------------

// The median SNR and its decile deviations (P.533 section 8, P.842 Table 1):
// SNR = S - (N - 204) dB-Hz; upper = sqrt(DlN^2 + DuS_d^2 + 5^2), lower =
// sqrt(DuN^2 + DlS_d^2 + 8^2) (the signal's upper decile goes with the
// noise's lower one). SNR exceeded on 10 % of the days: snr + upper; on 90 %: snr - lower.
struct Snr {
  double medianDbHz = 0.0;
  double upperDb = 0.0;
  double lowerDb = 0.0;
};
IONHOP_API Snr snrOf(double signalDbw, const NoiseComponent& totalNoise,
                     const SignalDeciles& dayToDay);

// SNR in a bandwidth of bandwidthHz from dB-Hz: snr - 10 log10 b.
IONHOP_API double snrInBandwidthDb(double snrDbHz, double bandwidthHz);

// ---- Reliability -------------------------------------------------------------------------

// Basic circuit reliability (P.842 Table 1 step 11, as P.533 section 10 uses
// it): the fraction of the month's days on which the hour's SNR reaches the
// required SNR, a two-piece hyperbola through the deciles: with x = snr -
// required, x >= 0: min(1.30 - 0.80 / (1 + x / lower), 1); x < 0: max(0.80 /
// (1 - x / upper) - 0.30, 0). 0.5 at x = 0, 0.9 at x = lower, 0.1 at x = -upper,
// 1 from x = 5/3 lower, 0 below x = -5/3 upper. This is what outputs call
// `reliability`.
IONHOP_API double basicCircuitReliability(const Snr& snr, double requiredSnrDbHz);

// The ITS programs' reliability on the same SNR and deciles: a normal
// distribution with the decile deviation (lower above, upper below the
// requirement) divided by 1.28 as its standard deviation; never exactly 0
// or 1. Agrees with basicCircuitReliability at 0.1, 0.5 and 0.9 (to 0.001) and
// differs by up to about 3 points between. Outputs call it `reliabilityNormal`.
IONHOP_API double normalCircuitReliability(const Snr& snr, double requiredSnrDbHz);

// ---- Modes -------------------------------------------------------------------------------

// A mode's receiver bandwidth and required SNR. The digital modes' thresholds
// are published as SNR in 2500 Hz (publishedReferenceHz 2500); in dB-Hz
// that is published + 10 log10 2500.
struct ModePreset {
  std::string_view name;              // as the [Mode] key spells it (case-insensitive)
  double bandwidthHz;                 // receiver bandwidth
  double publishedSnrDb;              // the threshold as published
  double publishedReferenceHz;        // its reference bandwidth (1: already dB-Hz)
  std::string_view source;
  double requiredSnrDbHz() const;     // the threshold in dB-Hz
};

// AM (broadcast, fair listening: 67 dB-Hz in 10 kHz), SSB (voice: 45 dB-Hz in
// 2500 Hz), CW (24 dB-Hz in 500 Hz), RTTY (45.45 Bd, 9-10 dB in its symbol
// rate: 26 dB-Hz in 250 Hz), PSK31 (-7 dB in 2500 Hz, 31 Hz), FT8 (-21 dB in
// 2500 Hz, 50 Hz), FT4 (-17.5, 83.3 Hz), WSPR (-31, 5.9 Hz), JT65 (-25, 177.6
// Hz), JT9 (-27, 15.6 Hz). Sources in each entry.
IONHOP_API std::span<const ModePreset> modePresets();

// The preset of a name (case-insensitive), or nullptr.
IONHOP_API const ModePreset* findModePreset(std::string_view name);

// The default mode: SSB.
IONHOP_API const ModePreset& defaultModePreset();

}  // namespace ionhop
