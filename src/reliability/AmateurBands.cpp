#include "ionhop/AmateurBands.h"

#include <array>

#include "output/JsonText.h"

namespace ionhop {
namespace {

constexpr std::array<AmateurBand, 10> kBands = {{
    {"160 m", 1.8, 2.0, 1.84},
    {"80 m", 3.5, 4.0, 3.6},
    {"60 m", 5.3515, 5.3665, 5.357},
    {"40 m", 7.0, 7.3, 7.1},
    {"30 m", 10.1, 10.15, 10.12},
    {"20 m", 14.0, 14.35, 14.2},
    {"17 m", 18.068, 18.168, 18.1},
    {"15 m", 21.0, 21.45, 21.2},
    {"12 m", 24.89, 24.99, 24.94},
    {"10 m", 28.0, 29.7, 28.5},
}};

}  // namespace

std::span<const AmateurBand> amateurBands() { return kBands; }

std::string amateurBandsJson() {
  nlohmann::json bands = nlohmann::json::array();
  for (const AmateurBand& band : kBands)
    bands.push_back({{"name", std::string(band.name)},
                     {"lowMhz", band.lowMhz},
                     {"highMhz", band.highMhz},
                     {"usualMhz", band.usualMhz}});
  return jsonText(bands);
}

}  // namespace ionhop
