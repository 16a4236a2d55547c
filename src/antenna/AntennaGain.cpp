// The gain of any antenna type: the model of its type, its efficiency, the floor.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "antenna/WireModels.h"
#include "ionhop/Antenna.h"
#include "ionhop/AntennaPattern.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// The established predictors' efficiency polynomial of a vertical of x wavelengths.
constexpr double kEfficiencyC4 = 6416.70, kEfficiencyC3 = -6091.33, kEfficiencyC2 = 2179.89,
                 kEfficiencyC1 = -364.817, kEfficiencyC0 = 25.646;
constexpr double kQuarterWave = 0.25;

double ratioToDbi(double ratio) {
  return ratio > 0.0 ? 10.0 * std::log10(ratio) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double quarterWaveVerticalEfficiencyDb() {
  const double x = kQuarterWave;
  return -((((kEfficiencyC4 * x + kEfficiencyC3) * x + kEfficiencyC2) * x + kEfficiencyC1) * x +
           kEfficiencyC0);
}

GroundConstants groundConstants(GroundType ground) {
  switch (ground) {
    case GroundType::kAverage: return {15.0, 0.005};
    case GroundType::kPoor: return {4.0, 0.001};
    case GroundType::kGood: return {30.0, 0.01};
    case GroundType::kSea: return {80.0, 5.0};
    case GroundType::kPerfect: return {0.0, 0.0};
  }
  return {};
}

std::string antennaTypeName(AntennaType type) {
  switch (type) {
    case AntennaType::kIsotropic: return "isotropic";
    case AntennaType::kDipole: return "dipole";
    case AntennaType::kInvertedV: return "inverted-v";
    case AntennaType::kVertical: return "vertical";
    case AntennaType::kYagi3: return "yagi3";
    case AntennaType::kPattern: return "pattern";
  }
  return {};
}

std::string groundTypeName(GroundType ground) {
  switch (ground) {
    case GroundType::kAverage: return "average";
    case GroundType::kPoor: return "poor";
    case GroundType::kGood: return "good";
    case GroundType::kSea: return "sea";
    case GroundType::kPerfect: return "perfect";
  }
  return {};
}

namespace {

bool sameName(std::string_view a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

template <typename T, std::size_t N>
std::string namesOf(const T (&values)[N], std::string (*name)(T)) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i)
    list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + name(values[i]);
  return list;
}

}  // namespace

bool antennaTypeOfName(std::string_view name, AntennaType& type) {
  for (AntennaType t : kNamedAntennaTypes)
    if (sameName(name, antennaTypeName(t))) {
      type = t;
      return true;
    }
  return false;
}

bool groundTypeOfName(std::string_view name, GroundType& ground) {
  for (GroundType g : kNamedGroundTypes)
    if (sameName(name, groundTypeName(g))) {
      ground = g;
      return true;
    }
  return false;
}

std::string antennaTypeNames() { return namesOf(kNamedAntennaTypes, antennaTypeName); }
std::string groundTypeNames() { return namesOf(kNamedGroundTypes, groundTypeName); }

double antennaGainDbi(const Antenna& antenna, double elevationDeg, double azimuthOffBeamDeg,
                      double freqMhz) {
  switch (antenna.type) {
    case AntennaType::kIsotropic: return antenna.isotropicGainDbi;
    case AntennaType::kPattern:
      if (!antenna.pattern) throw std::invalid_argument("antennaGainDbi: a pattern antenna without its table");
      return patternGainDbi(*antenna.pattern, elevationDeg, azimuthOffBeamDeg, freqMhz);
    default: break;
  }
  if (!(elevationDeg > 0.0)) return kAntennaGainFloorDbi;
  const double el = degToRad(std::min(elevationDeg, 90.0));
  const double ratio = gainRatioOf(rayAmplitudes(antenna, el, degToRad(azimuthOffBeamDeg)),
                                   groundFactors(antenna, el, freqMhz));
  double dbi = ratioToDbi(ratio);
  dbi += antennaEfficiencyDb(antenna);
  return std::max(dbi, kAntennaGainFloorDbi);
}


std::array<double, kElevationCutPoints> antennaElevationCutDbi(const Antenna& antenna,
                                                               double azimuthOffBeamDeg,
                                                               double freqMhz) {
  std::array<double, kElevationCutPoints> cut{};
  for (int e = 0; e < kElevationCutPoints; ++e)
    cut[static_cast<std::size_t>(e)] = antennaGainDbi(antenna, e, azimuthOffBeamDeg, freqMhz);
  return cut;
}

double antennaEfficiencyDb(const Antenna& antenna) {
  return antenna.type == AntennaType::kVertical ? antenna.efficiencyDb : 0.0;
}

}  // namespace ionhop
