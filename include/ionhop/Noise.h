#pragma once

// Radio noise at a receiving site (Recommendation ITU-R P.372): atmospheric
// noise from the CCIR Report 322 maps in Lucas and Harper's numerical form
// (NBS Technical Note 318), galactic noise and man-made noise, each as a
// median noise factor Fa with its upper and lower decile deviations, and the
// total noise as the power sum of the three.
//
// Noise factors Fa are in dB above kT0b (T0 = 288 K): the noise power density
// is Fa - 204 dBW/Hz. Frequencies are in MHz (any value > 0), latitudes in
// degrees north (-90..90), longitudes in degrees east (-180..360). Decile
// deviations are positive dB: the upper decile is Fa + upper, the lower
// Fa - lower. Hours are UTC hours 1..24 (24 = 00 UTC), as the prediction's.
//
// The atmospheric noise follows the ITU's P.533 implementation (ITURHFProp,
// P372 library 14.3) in every detail that changes its figures: for UTC hour H
// the local time of the site is L = (H - 1) + trunc(longitude / 15), wrapped
// into 0..23, and the noise of the 4-hour local-time block holding L is blended
// in power with the next block's, by (L mod 4) / 4.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ionhop/Export.h"

namespace ionhop {

// The four atmospheric-noise records of one month's coefficient file
// (coeffMM.asc, data/noise/), in the file's Fortran order (first index fastest).
struct NoiseCoefficients {
  int month = 0;                     // 1..12, from the file's first line
  std::array<double, 300> dud{};     // DUD(5,12,5): Du, Dl, sigma Du, sigma Dl, sigma Fam polynomials
  std::array<double, 168> fam{};     // FAM(14,12): frequency-dependence polynomials
  std::array<double, 2784> fakp{};   // FAKP(29,16,6): Fam at 1 MHz, Fourier coefficients
  std::array<double, 12> fakabp{};   // FAKABP(2,6): normalisation of each block's map
};

// A noise coefficient file that cannot be read or is not one.
class IONHOP_API NoiseDataError : public std::runtime_error {
 public:
  explicit NoiseDataError(const std::string& oneLine) : std::runtime_error(oneLine) {}
};

// Reads a month's coefficient file: finds the headers DUD(5,12,5), FAM(14,12),
// FAKP(29,16,6) and FAKABP(2,6) by name and reads their 300, 168, 2784 and 12
// values. Throws NoiseDataError naming the file and the record when the file
// cannot be read, a record is missing or short, or a value is not a number.
IONHOP_API NoiseCoefficients readNoiseCoefficients(const std::string& path);
// The same from the file's text; source names it in messages.
IONHOP_API NoiseCoefficients parseNoiseCoefficients(std::string_view text,
                                                    const std::string& source);

// The folder of the shipped noise files: $IONHOP_NOISE_DATA when set, else
// share/ionhop/noise under the installation prefix when installed, else
// data/noise of the source tree; empty when none exists.
IONHOP_API std::string noiseDataFolder();

// The coefficients of month (1..12) from noiseDataFolder(), read on first use
// and kept for the life of the process (safe from any thread). Throws
// NoiseDataError when the file is missing or refused, std::out_of_range for a
// month outside 1..12.
IONHOP_API const NoiseCoefficients& noiseCoefficientsOfMonth(int month);

// One noise source at one frequency: median and decile deviations, dB.
struct NoiseComponent {
  double faDb = 0.0;           // median noise factor, dB above kT0b
  double upperDecileDb = 0.0;  // upper decile minus median
  double lowerDecileDb = 0.0;  // median minus lower decile
};

// Noise power density of a noise factor: Fa - 204 dBW/Hz (10 log10 k T0, T0 = 288 K).
inline constexpr double kNoiseFactorToDbwHz = -204.0;
inline double noiseDbwHzOf(double faDb) { return faDb + kNoiseFactorToDbwHz; }

// ---- Atmospheric noise -----------------------------------------------------------------

// The local-time blocks of UTC hour utcHour (1..24) at longitude longDeg:
// the P.533 implementation's rule above.
struct NoiseTimeBlocks {
  int localHour = 0;      // L, 0..23
  int block = 0;          // t = L / 4, 0-based 0..5 (00-04, 04-08, ... 20-24 local time)
  int nextBlock = 0;      // (t + 1) mod 6
  double nextWeight = 0;  // (L mod 4) / 4: 0, 0.25, 0.5 or 0.75
};
IONHOP_API NoiseTimeBlocks noiseTimeBlocksOf(int utcHour, double longDeg);

// Fam at 1 MHz of local-time block (0..5) at the site, dB above kT0b: the
// Fourier series of FAKP over latitude and longitude plus FAKABP's normalisation.
IONHOP_API double atmosphericFam1MhzDb(const NoiseCoefficients& c, int block, double latDeg,
                                       double longDeg);

// The atmospheric noise of one block at fMhz, from its Fam at 1 MHz. The
// curves of the southern hemisphere are used for latDeg < 0. The decile
// curves stop at 20 MHz (the sigma of Fam at 10 MHz): higher frequencies take
// their values there.
struct AtmosphericBlockNoise {
  NoiseComponent noise;
  double sigmaUpperDb = 0.0;  // standard deviation of the upper decile deviation
  double sigmaLowerDb = 0.0;  // standard deviation of the lower decile deviation
  double sigmaFamDb = 0.0;    // standard deviation of Fam
};
IONHOP_API AtmosphericBlockNoise atmosphericBlockNoise(const NoiseCoefficients& c, int block,
                                                       double latDeg, double fam1MhzDb,
                                                       double fMhz);

// The atmospheric noise at the site, UTC hour (1..24) and frequency: the two
// blocks of noiseTimeBlocksOf blended in power (median, deciles and sigmas alike).
IONHOP_API AtmosphericBlockNoise atmosphericNoise(const NoiseCoefficients& c, int utcHour,
                                                  double latDeg, double longDeg, double fMhz);

// ---- Galactic noise ---------------------------------------------------------------------

// Fa = 52 - 23 log10 f, deciles 2 dB (P.372). The ionosphere screens it
// below its critical frequency: with screenFoF2Mhz > 0 and fMhz <= screenFoF2Mhz
// the galactic noise is absent (Fa = -infinity in power, deciles 0). Pass 0 for
// no screening (as the P.533 implementation does).
IONHOP_API NoiseComponent galacticNoise(double fMhz, double screenFoF2Mhz = 0.0);
IONHOP_API bool galacticNoiseScreened(double fMhz, double screenFoF2Mhz);

// ---- Man-made noise ---------------------------------------------------------------------

// The man-made noise environments of P.372 Table 1 (deciles from its Table 2).
// kRemote is quiet rural under the other name it is often given.
enum class NoiseEnvironment { kCity, kResidential, kRural, kQuietRural, kRemote };
inline constexpr NoiseEnvironment kNoiseEnvironments[] = {
    NoiseEnvironment::kCity, NoiseEnvironment::kResidential, NoiseEnvironment::kRural,
    NoiseEnvironment::kQuietRural, NoiseEnvironment::kRemote};

// Man-made noise as a line in log f: Fa = fa1MhzDb - slopeDbPerDecade log10 f.
struct ManMadeNoiseLine {
  double fa1MhzDb = 0.0;
  double slopeDbPerDecade = 0.0;
  double upperDecileDb = 0.0;
  double lowerDecileDb = 0.0;
};

// The line of an environment: city 76.8 - 27.7 log f (deciles 11.0 / 6.7 dB),
// residential 72.5 - 27.7 log f (10.6 / 5.3), rural 67.2 - 27.7 log f
// (9.2 / 4.6), quiet rural and remote 53.6 - 28.6 log f (9.2 / 4.6).
IONHOP_API ManMadeNoiseLine manMadeNoiseLineOf(NoiseEnvironment environment);

// A user's man-made noise level: levelDbwHz (dBW in 1 Hz at 3 MHz, e.g. -145)
// with the 27.7 dB/decade slope of the P.372 lines and deciles 9.7 / 6.0 dB
// (the ones the ITS programs give a level in dBW).
IONHOP_API ManMadeNoiseLine manMadeNoiseLineAt3Mhz(double levelDbwHz);

// The level in dBW/Hz at 3 MHz of a line (residential: -144.7).
IONHOP_API double manMadeLevelAt3MhzDbwHz(const ManMadeNoiseLine& line);

IONHOP_API NoiseComponent manMadeNoise(const ManMadeNoiseLine& line, double fMhz);

// Names of the environments as the circuit keys spell them ("city",
// "residential", "rural", "quiet-rural", "remote").
IONHOP_API std::string_view noiseEnvironmentName(NoiseEnvironment environment);
// The environment of a name (case-insensitive); false when there is none.
IONHOP_API bool noiseEnvironmentOfName(std::string_view name, NoiseEnvironment& environment);

// ---- Total noise ------------------------------------------------------------------------

// The three components and their total at one site, hour and frequency. The
// total is the power sum of the medians, with the deciles of the power sums of
// each component's deciles (what the P.533 implementation's SNR uses):
// N = 10 log sum 10^(Fa_i/10), upper = 10 log sum 10^((Fa_i + Du_i)/10) - N,
// lower = N - 10 log sum 10^((Fa_i - Dl_i)/10).
struct NoiseAtSite {
  NoiseComponent atmospheric;
  NoiseComponent manMade;
  NoiseComponent galactic;  // faDb = -infinity when screened
  NoiseComponent total;
};
IONHOP_API NoiseComponent totalNoise(const NoiseComponent& atmospheric,
                                     const NoiseComponent& manMade, const NoiseComponent& galactic);

// Everything at once for one site, hour and frequency (the slow, clear path;
// the sweeps use a precomputed form with the same formulas).
IONHOP_API NoiseAtSite noiseAtSite(const NoiseCoefficients& c, const ManMadeNoiseLine& manMade,
                                   int utcHour, double latDeg, double longDeg, double fMhz,
                                   double screenFoF2Mhz = 0.0);

}  // namespace ionhop
