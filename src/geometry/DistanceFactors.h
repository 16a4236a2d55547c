#pragma once

namespace ionhop {

// Hop length in km to hundreds of miles, the argument of both polynomials.
inline constexpr double kKmToHundredMiles = 0.0062137;

// Distance factor of an E hop (0.2085 at zero length, about 0.96 at 2000 km).
inline double eDistanceFactorOf(double eHopKm) {
  const double m = eHopKm * kKmToHundredMiles;
  return ((((((-4.368e-09 * m + 1.335e-07) * m - 5.977e-06) * m + 0.0002625) * m - 0.005039) *
               m +
           0.03761) *
              m -
          0.01332) *
             m +
         0.2085;
}

// Distance factor of an F hop (about 0.17 at 1000 km, 0.97 at 4000 km); no
// constant term. Source: the distance reduction factor fD of ITU-R P.533-12,
// Annex 1, Section 5.3 (from NBS Report 7619, D. Lucas, 1963), in hundreds
// of miles.
inline double fDistanceFactorOf(double fHopKm) {
  const double m = fHopKm * kKmToHundredMiles;
  return (((((((-6.713e-09 * m + 4.492e-07) * m - 9.986e-06) * m + 6.865e-05) * m +
             9.201999e-05) *
                m +
            0.002265) *
               m +
           0.004699) *
          m);
}

}  // namespace ionhop
