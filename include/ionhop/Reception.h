#pragma once

// What a prediction adds at the receiver (site 2) when asked: the noise
// there, the signal-to-noise ratio and the circuit reliability of every hour,
// path and frequency, the best frequency of each hour and the lowest
// frequency reaching the required reliability. The formulas are those of
// ionhop/Noise.h and ionhop/Reliability.h; the signal starts from the model's
// median field strength before it is rounded to whole dB.

#include <functional>
#include <string>
#include <string_view>
#include <string_view>

#include "ionhop/Noise.h"
#include "ionhop/Reliability.h"

namespace ionhop {

enum class PathKind;

// Where the receiving antenna's gain is asked for: the path, the hour, the
// frequency and the arriving ray (elevation and bearing at site 2 toward
// site 1 along the path, degrees).
struct RxGainQuery {
  PathKind path;
  int utcHour = 0;
  double fMhz = 0.0;
  double elevationDeg = 0.0;  // of the mode that carries the frequency (0 when none does)
  double arrivalAzimuthDeg = 0.0;
};
// The receiving antenna's gain (dBi) toward the arriving ray.
using RxGainFunction = std::function<double(const RxGainQuery&)>;

// The circuit's reception settings, each from its circuit key.
struct ReceptionSettings {
  bool enabled = true;  // false: the prediction computes no reception
  // [Noise]: man-made noise of an environment, or a level at 3 MHz.
  NoiseEnvironment noiseEnvironment = NoiseEnvironment::kResidential;
  bool noiseLevelGiven = false;
  double noiseLevelDbwHz = 0.0;  // dBW/Hz at 3 MHz when noiseLevelGiven
  // [Mode], [RequiredSNR], [Bandwidth]: the mode's figures unless overridden.
  std::string modeName = "SSB";
  double requiredSnrDbHz = 45.0;   // dB-Hz
  double bandwidthHz = 2500.0;     // Hz, for the SNR in the receiver's bandwidth
  double requiredReliability = 0.9;  // [RequiredReliability] / 100, 0..1
  double rxGainDbi = 0.0;          // [RXGain]: the same gain for every ray
  RxGainFunction rxGain;           // when set, the gain of each ray instead of rxGainDbi
  // Galactic noise left out at and below the receiver's foF2 (the ionosphere screens it).
  bool galacticScreening = true;
  HighLatitudeRule highLatitudeRule = HighLatitudeRule::kWholeArc;
};

// The man-made noise line the settings choose.
IONHOP_API ManMadeNoiseLine manMadeNoiseLineOf(const ReceptionSettings& settings);

// A man-made noise level given as a number: dBW/Hz at 3 MHz, from -200 to -100.
inline constexpr double kMinNoiseLevelDbwHz = -200.0;
inline constexpr double kMaxNoiseLevelDbwHz = -100.0;

// Applies a [Noise] value to settings: an environment's name (any case,
// blanks around it ignored) or a level from kMinNoiseLevelDbwHz to
// kMaxNoiseLevelDbwHz; false, settings unchanged, when it is neither.
IONHOP_API bool applyNoiseSetting(std::string_view text, ReceptionSettings& settings);

// Applies a [Mode] value: the preset's name, required SNR and bandwidth;
// false, settings unchanged, when no preset has that name.
IONHOP_API bool applyModeSetting(std::string_view text, ReceptionSettings& settings);

// What applyNoiseSetting and applyModeSetting accept, as refusals say it.
IONHOP_API std::string acceptedNoiseSettings();
IONHOP_API std::string acceptedModeSettings();

// Reception at one frequency and hour of a path.
struct Reception {
  bool computed = false;  // false when the prediction computed no reception
  double signalDbw = 0.0;  // median available signal power
  // Median noise in 1 Hz, dBW/Hz: the total and its components (galactic is
  // -infinity when screened).
  double noiseDbwHz = 0.0;
  double atmosphericNoiseDbwHz = 0.0;
  double manMadeNoiseDbwHz = 0.0;
  double galacticNoiseDbwHz = 0.0;
  double noiseUpperDb = 0.0, noiseLowerDb = 0.0;  // the total noise's decile deviations
  double snrDbHz = 0.0;     // median SNR, dB-Hz
  double snrUpperDb = 0.0;  // SNR exceeded on 10 % of the days: snrDbHz + snrUpperDb
  double snrLowerDb = 0.0;  // SNR exceeded on 90 % of the days: snrDbHz - snrLowerDb
  // Basic circuit reliability (P.533 / P.842), 0..1; 0 when no mode carries
  // the frequency (above MUF x MUF x 1.04 / FOT or no signal).
  double reliability = 0.0;
  double reliabilityNormal = 0.0;  // the normal-distribution form on the same figures, 0..1
};

// The hour's reception summary of a path.
struct HourReception {
  Reception atFot;  // at the hour's FOT
  // The frequency (MHz) of highest reliability among the user frequencies
  // and the FOT (the lower on a tie), 0 when no reception was computed.
  double bestFreqMhz = 0.0;
  double bestReliability = 0.0;
  // The lowest frequency, on a 0.1 MHz grid from 2 MHz up to the hour's
  // upper limit, whose reliability reaches the required one; 0 when none does.
  double lowestReliableFreqMhz = 0.0;
};

// Lowest frequency and step of the grid lowestReliableFreqMhz is searched on.
inline constexpr double kReliableGridLowestMhz = 2.0;
inline constexpr double kReliableGridStepMhz = 0.1;
inline constexpr int kReliableGridStepsPerMhz = 10;  // 1 / kReliableGridStepMhz

// The grid's frequency of step i (0: kReliableGridLowestMhz), MHz: counted in
// steps and divided once, so that it is the double nearest its decimal (8.1,
// where 2.0 + 61 * 0.1 gives 8.100000000000001).
inline constexpr double reliableGridFreqMhz(int step) {
  return (kReliableGridLowestMhz * kReliableGridStepsPerMhz + step) / kReliableGridStepsPerMhz;
}

}  // namespace ionhop
