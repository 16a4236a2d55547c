#include "ionhop/Circuit.h"

#include <strings.h>

#include <cmath>

#include "state/Constants.h"

namespace ionhop {

double sunspotToFlux(double r) { return 0.728 * r + 63.7 + 0.00089 * r * r; }

double fluxToSunspot(double f) {
  return 4.525515e-06 * std::pow(f, 3.0) + ((1.797429 * f + (-103.7767)) - 0.003384356 * f * f);
}

const char* pathMethodName(PathMethod method) {
  switch (method) {
    case PathMethod::kDefined:
      return "defined";
    case PathMethod::kCcir:
      return "ccir";
    case PathMethod::kCcirP533:
      return "ccir-p533";
  }
  return "defined";
}

bool pathMethodOfName(const std::string& name, PathMethod& method) {
  for (const PathMethod m : kPathMethods) {
    if (strcasecmp(name.c_str(), pathMethodName(m)) == 0) {
      method = m;
      return true;
    }
  }
  return false;
}

std::string acceptedPathMethodNames() {
  std::string names;
  const std::size_t count = std::size(kPathMethods);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 == count ? " or " : ", ";
    names += pathMethodName(kPathMethods[i]);
  }
  return names;
}

std::vector<double> userFrequenciesMhz(const Circuit& c) {
  return std::vector<double>(c.freqMhz + 2, c.freqMhz + 2 + userFrequencyCount(c));
}

Circuit completeCircuit(const CircuitInput& in) {
  Circuit c;
  static_cast<CircuitInput&>(c) = in;
  c.powerKw = in.powerW / kWattsPerKw;
  // The reception: the mode's figures, then what is given over them.
  ReceptionSettings& r = c.reception;
  applyNoiseSetting(in.noise, r);     // an empty text changes nothing
  applyModeSetting(in.receptionMode, r);
  if (in.requiredSnrDbHz != 0.0) r.requiredSnrDbHz = in.requiredSnrDbHz;
  if (in.bandwidthHz > 0.0) r.bandwidthHz = in.bandwidthHz;
  r.requiredReliability = in.requiredReliabilityPct / 100.0;
  r.rxGainDbi = in.rxGainDbi;
  c.freqCount = 1;
  for (int k = 0; k < kMaxUserFrequencies; ++k) {
    c.freqMhz[k + 2] = in.givenFreqMhz[static_cast<std::size_t>(k)];
    if (c.freqMhz[k + 2] != 0.0) c.freqCount = static_cast<std::int16_t>(k + 2);
  }
  if (in.ssnOrMinusFlux < 0.0) {
    c.solarFlux = -in.ssnOrMinusFlux;
    c.sunspotNumber = fluxToSunspot(c.solarFlux);
  } else {
    c.sunspotNumber = in.ssnOrMinusFlux;
    c.solarFlux = sunspotToFlux(c.sunspotNumber);
  }
  return c;
}

}  // namespace ionhop
