#include <cmath>

#include "ionhop/Reliability.h"
#include "reliability/SignalPower.h"

namespace ionhop {
namespace {

// Available power of an isotropic antenna, E^2 lambda^2 / (480 pi^2) with
// lambda = 300 / f m, E in uV/m: -120 + 20 log 300 - 10 log(480 pi^2) dBW.
constexpr double kIsotropicPowerOffsetDb = -107.2;
constexpr double kFieldPerFrequencyDbPerDecade = 20.0;

}  // namespace

double availableSignalPowerDbwAtLog10(double fieldDbuV, double log10Mhz, double rxGainDbi) {
  return fieldDbuV + rxGainDbi - kFieldPerFrequencyDbPerDecade * log10Mhz + kIsotropicPowerOffsetDb;
}

double availableSignalPowerDbw(double fieldDbuV, double fMhz, double rxGainDbi) {
  return availableSignalPowerDbwAtLog10(fieldDbuV, std::log10(fMhz), rxGainDbi);
}

}  // namespace ionhop
