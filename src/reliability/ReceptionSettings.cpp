#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ionhop/Reception.h"

namespace ionhop {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

bool applyNoiseSetting(std::string_view text, ReceptionSettings& settings) {
  const std::string_view name = trimmed(text);
  NoiseEnvironment environment{};
  if (noiseEnvironmentOfName(name, environment)) {
    settings.noiseEnvironment = environment;
    settings.noiseLevelGiven = false;
    return true;
  }
  const std::string number(name);
  char* end = nullptr;
  errno = 0;
  const double level = std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size() || errno == ERANGE ||
      !(level >= kMinNoiseLevelDbwHz && level <= kMaxNoiseLevelDbwHz))
    return false;
  settings.noiseLevelGiven = true;
  settings.noiseLevelDbwHz = level;
  return true;
}

bool applyModeSetting(std::string_view text, ReceptionSettings& settings) {
  const ModePreset* preset = findModePreset(trimmed(text));
  if (preset == nullptr) return false;
  settings.modeName = std::string(preset->name);
  settings.requiredSnrDbHz = requiredSnrDbHzOf(*preset);
  settings.bandwidthHz = preset->bandwidthHz;
  return true;
}

std::string acceptedNoiseSettings() {
  return "the noise must be city, residential, rural, quiet-rural or remote, or a man-made "
         "noise level at 3 MHz from -200 to -100 dBW/Hz";
}

std::string acceptedModeSettings() {
  std::string names;
  const auto presets = modePresets();
  for (std::size_t i = 0; i < presets.size(); ++i) {
    if (i > 0) names += i + 1 == presets.size() ? " or " : ", ";
    names += presets[i].name;
  }
  return "the mode must be " + names;
}

}  // namespace ionhop
