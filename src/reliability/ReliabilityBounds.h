#pragma once

// Bounds of the reliability formulas for a search that skips what cannot
// reach a requirement.

namespace ionhop {

// The smallest lower day-to-day decile deviation of the signal (dB) over the
// rows of the decile table from f / basic MUF fOverBasicMufLow to
// fOverBasicMufHigh (low <= high), in the latitude row signalDayToDayDeciles takes.
double leastDayToDayLowerDecileDb(double fOverBasicMufLow, double fOverBasicMufHigh,
                                  bool highGeomagneticLatitude);

// A margin m (dB) such that basicCircuitReliability(snr, required) reaches
// requiredReliability only when snr.medianDbHz - required >= m, for any SNR
// whose noise upper decile deviation is at least leastNoiseUpperDb (taken as 0
// when below it) and whose day-to-day lower decile deviation is at least
// leastDayToDayLowerDb: -infinity when the requirement is 0.5 or below (the
// formula reaches it below the required SNR too), +infinity from 1.3 (never reached).
double leastSnrMarginForReliabilityDb(double requiredReliability, double leastNoiseUpperDb,
                                      double leastDayToDayLowerDb);

}  // namespace ionhop
