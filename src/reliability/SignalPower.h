#pragma once

namespace ionhop {

// availableSignalPowerDbw (ionhop/Reliability.h) of a frequency whose log10 f
// (MHz) is log10Mhz, for callers that keep it.
double availableSignalPowerDbwAtLog10(double fieldDbuV, double log10Mhz, double rxGainDbi);

}  // namespace ionhop
