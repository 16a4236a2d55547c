#include <array>
#include <cctype>
#include <cmath>

#include "ionhop/Reliability.h"

namespace ionhop {
namespace {

constexpr std::string_view kReliabilityGuide =
    "VOACAP Online, \"Understanding REL\" (voacap.com/2023/understanding/rel.html)";
constexpr std::string_view kWsjtGuide =
    "WSJT-X User Guide, protocols, \"Parameters of Slow Modes\"";
constexpr double kDbHz = 1.0;
constexpr double kDigitalReferenceHz = 2500.0;

constexpr std::array<ModePreset, 10> kPresets = {{
    {"AM", 10000.0, 67.0, kDbHz, kReliabilityGuide},
    {"SSB", 2500.0, 45.0, kDbHz, kReliabilityGuide},
    {"CW", 500.0, 24.0, kDbHz, kReliabilityGuide},
    {"RTTY", 250.0, 26.0, kDbHz,
     "rule of thumb 9-10 dB in a bandwidth of the symbol rate (45.45 Bd): 10 log 45.45 + 9.5 "
     "(qsl.net/pa2ohh/24nerd.htm)"},
    {"PSK31", 31.0, -7.0, kDigitalReferenceHz,
     "PA3FWM, \"Signal/noise ratio of digital amateur modes\" (pa3fwm.nl/technotes/tn09b.html)"},
    {"FT8", 50.0, -21.0, kDigitalReferenceHz, kWsjtGuide},
    {"FT4", 83.3, -17.5, kDigitalReferenceHz, kWsjtGuide},
    {"WSPR", 5.9, -31.0, kDigitalReferenceHz, kWsjtGuide},
    {"JT65", 177.6, -25.0, kDigitalReferenceHz, kWsjtGuide},
    {"JT9", 15.6, -27.0, kDigitalReferenceHz, kWsjtGuide},
}};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

double requiredSnrDbHzOf(const ModePreset& preset) {
  return preset.publishedSnrDb + 10.0 * std::log10(preset.publishedReferenceHz);
}

std::span<const ModePreset> modePresets() { return kPresets; }

const ModePreset* findModePreset(std::string_view name) {
  for (const ModePreset& p : kPresets)
    if (sameName(p.name, name)) return &p;
  return nullptr;
}

const ModePreset& defaultModePreset() { return kPresets[1]; }

}  // namespace ionhop
