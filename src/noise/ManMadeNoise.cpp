#include <array>
#include <cctype>
#include <cmath>

#include "ionhop/Noise.h"
#include "noise/NoiseTerms.h"

namespace ionhop {
namespace {

// P.372 Table 1 (c, d of Fa = c - d log f) and Table 2 (deciles), by environment.
constexpr std::array<ManMadeNoiseLine, 5> kEnvironmentLines = {{
    {76.8, 27.7, 11.0, 6.7},   // city
    {72.5, 27.7, 10.6, 5.3},   // residential
    {67.2, 27.7, 9.2, 4.6},    // rural
    {53.6, 28.6, 9.2, 4.6},    // quiet rural
    {53.6, 28.6, 9.2, 4.6},    // remote: quiet rural
}};
constexpr std::array<std::string_view, 5> kEnvironmentNames = {"city", "residential", "rural",
                                                               "quiet-rural", "remote"};

// A level given in dBW/Hz at 3 MHz: the slope of the P.372 lines and the
// deciles the ITS programs give such a level.
constexpr double kUserLevelSlopeDbPerDecade = 27.7;
constexpr double kUserLevelUpperDecileDb = 9.7;
constexpr double kUserLevelLowerDecileDb = 6.0;
constexpr double kLevelFrequencyMhz = 3.0;

}  // namespace

ManMadeNoiseLine manMadeNoiseLineOf(NoiseEnvironment environment) {
  return kEnvironmentLines[static_cast<std::size_t>(environment)];
}

ManMadeNoiseLine manMadeNoiseLineAt3Mhz(double levelDbwHz) {
  ManMadeNoiseLine line;
  line.slopeDbPerDecade = kUserLevelSlopeDbPerDecade;
  line.fa1MhzDb = levelDbwHz - kNoiseFactorToDbwHz +
                  kUserLevelSlopeDbPerDecade * std::log10(kLevelFrequencyMhz);
  line.upperDecileDb = kUserLevelUpperDecileDb;
  line.lowerDecileDb = kUserLevelLowerDecileDb;
  return line;
}

double manMadeLevelAt3MhzDbwHz(const ManMadeNoiseLine& line) {
  return noiseDbwHzOf(manMadeNoise(line, kLevelFrequencyMhz).faDb);
}

NoiseComponent manMadeNoiseAtLog10(const ManMadeNoiseLine& line, double log10Mhz) {
  return {line.fa1MhzDb - line.slopeDbPerDecade * log10Mhz, line.upperDecileDb, line.lowerDecileDb};
}

NoiseComponent manMadeNoise(const ManMadeNoiseLine& line, double fMhz) {
  return manMadeNoiseAtLog10(line, std::log10(fMhz));
}

std::string_view noiseEnvironmentName(NoiseEnvironment environment) {
  return kEnvironmentNames[static_cast<std::size_t>(environment)];
}

bool noiseEnvironmentOfName(std::string_view name, NoiseEnvironment& environment) {
  for (std::size_t i = 0; i < kEnvironmentNames.size(); ++i) {
    const std::string_view known = kEnvironmentNames[i];
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < known.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) == known[k];
    if (same) {
      environment = static_cast<NoiseEnvironment>(i);
      return true;
    }
  }
  return false;
}

}  // namespace ionhop
