#pragma once

// A point-to-point prediction as data: for the short and the long great-circle
// path, every hour's MUF, FOT, LUF and upper limit and the field strength,
// mode and elevation at the MUF and at each user frequency.

#include <array>
#include <cstdint>
#include <vector>

#include "ionhop/Circuit.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Export.h"

namespace ionhop {

inline constexpr int kHoursPerDay = 24;

enum class PathKind { kShort = 0, kLong = 1 };

// Ionospheric layer of a propagation mode.
enum class Layer : char { kNone = ' ', kE = 'E', kF = 'F' };

// Field strengths below this (dB above 1 uV/m) are no signal.
inline constexpr int kNoSignalBelowDb = -40;

// The signal at one frequency and hour.
struct FrequencyResult {
  double freqMhz = 0.0;
  std::int16_t fieldStrengthDb = 0;  // dB above 1 uV/m, rounded as the model rounds
  // The mode that carries it: none when the frequency lies above
  // MUF x MUF x 1.04 / FOT or the field is no signal.
  Layer layer = Layer::kNone;
  int hopCount = 0;          // hops of that layer's mode (0 when none)
  double elevationDeg = 0.0; // elevation angle of that mode's hops, degrees (may be < 0)
  // The antennas' gains toward the ray of the mode that carries (or, with no
  // mode, would carry) the frequency: its elevation angle and the path's
  // bearing at each site off that site's beam (ionhop/Antenna.h). The field
  // strength includes txGainDbi (the circuit's gain for an isotropic
  // transmitting antenna); rxGainDbi is for the power the receiving antenna
  // takes from that field.
  double txGainDbi = 0.0;
  double rxGainDbi = 0.0;
};

// One UTC hour of a path; utcHour 1..24 stands for hh:00 UTC.
struct HourResult {
  int utcHour = 0;
  double lufMhz = 0.0;
  double mufMhz = 0.0;
  double fotMhz = 0.0;
  double upperLimitMhz = 0.0;
  double eMufMhz = 0.0;       // E-layer MUF of the path (0 beyond 4000 km)
  double m3000F2 = 0.0;       // mean M(3000)F2 of the F2 control points
  FrequencyResult atMuf;      // the signal at the hour's MUF
  std::vector<FrequencyResult> frequencies;  // at each user frequency, in circuit order
};

// One path (short or long great circle).
struct PathResult {
  PathKind kind = PathKind::kShort;
  double distanceKm = 0.0;
  double azimuth1Deg = 0.0;  // bearing at site 1 toward site 2 along this path, 0..360
  double azimuth2Deg = 0.0;  // bearing at site 2 toward site 1 along this path
  int eHopCount = 0, fHopCount = 0;
  double eHopKm = 0.0, fHopKm = 0.0;
  std::array<HourResult, kHoursPerDay> hours;  // hours[h - 1] for UTC hour h
};

// The whole prediction of one circuit.
struct Prediction {
  Circuit circuit;        // as predicted: site 2 moved off a pole when it was on one
  std::array<PathResult, 2> paths;  // [0] short, [1] long
};

// Predicts the circuit (its sites as given; in map mode too, for site 2 as given).
// The circuit must be one that the reader accepts. Throws PredictionError
// (ionhop/PredictionError.h) when an intermediate value is not finite, which
// the coefficient file's check at load rules out for accepted circuits.
IONHOP_API Prediction predict(const Circuit& circuit, const Coefficients& coefficients);
IONHOP_API Prediction predict(const Circuit& circuit, const CoefficientTables& tables);

}  // namespace ionhop
