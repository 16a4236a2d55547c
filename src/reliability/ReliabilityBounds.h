#pragma once

// Bounds of the reliability formulas for a search that skips what cannot
// reach a requirement.

namespace ionhop {

// The smallest lower day-to-day decile deviation of the signal (dB) in the
// decile table, both latitude rows.
double leastDayToDayLowerDecileDb();

// A margin m (dB) such that basicCircuitReliability(snr, required) reaches
// requiredReliability only when snr.medianDbHz - required >= m, whatever the
// deciles: -infinity when the requirement is 0.5 or below (the formula reaches
// it below the required SNR too), +infinity from 1.3 (never reached).
double leastSnrMarginForReliabilityDb(double requiredReliability);

}  // namespace ionhop
