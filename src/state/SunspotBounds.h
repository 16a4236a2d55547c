#pragma once

// The solar activity the model is defined for: the reader refuses a circuit
// outside it, and the coefficient file's check at load proves the model's
// values usable inside it.

namespace ionhop {

// Sunspot number after the solar-flux conversion. Below -1 / 0.009 (-111.1)
// the solar activity factor of the LUF has no square root, and below about
// -100 the foF2 of a realistic coefficient file (its value at sunspot number
// 100 up to twice that at 0) reaches zero; the lower bound keeps well clear
// of both and still admits the quietest sun observed (a flux of 58 sfu gives
// -10). The upper bound lies above every monthly sunspot number on record;
// up to it the F2 values extrapolated from the tables' levels 0 and 100
// stay positive (M(3000)F2 falls by some tenths per 100), so every
// control-point MUF stays positive and the upper-limit step defined.
inline constexpr double kMinSunspotNumber = -10.0;
inline constexpr double kMaxSunspotNumber = 400.0;
// The same bounds as solar flux in sfu (fluxToSunspot of these is -10 and 400).
inline constexpr double kMinSolarFluxApprox = 58.0;
inline constexpr double kMaxSolarFluxApprox = 427.7;

}  // namespace ionhop
