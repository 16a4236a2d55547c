#pragma once

#include <string>

// Published decile factors of foF2 (lower and upper, for three seasons, three
// solar-activity classes, latitudes 0 to 90 degrees in 5-degree rows and local
// hours 00 to 23): the ratio of the foF2 exceeded on 90 % (lower) or on 10 %
// (upper) of the days of a month to the monthly median.
namespace ionhop::coeffs {

inline constexpr int kDecileKinds = 2;            // 0 lower, 1 upper
inline constexpr int kDecileSeasons = 3;          // 0 winter, 1 equinox, 2 summer
inline constexpr int kDecileSolarClasses = 3;     // 0: R12 < 50, 1: 50..100, 2: > 100
inline constexpr int kDecileLatitudeRows = 19;    // row r is latitude 90 - 5 r degrees
inline constexpr int kDecileHours = 24;           // local hour 00..23
inline constexpr int kDecileTopLatitudeDeg = 90;  // latitude of row 0
inline constexpr int kDecileLatitudeStepDeg = 5;

// The latitude (degrees) of row r.
inline constexpr int decileRowLatitudeDeg(int row) {
  return kDecileTopLatitudeDeg - kDecileLatitudeStepDeg * row;
}

struct DecileFactors {
  double factor[kDecileKinds][kDecileSeasons][kDecileSolarClasses][kDecileLatitudeRows]
               [kDecileHours] = {};

  // Factor at a tabulated latitude (0, 5, ..., 90 degrees) and local hour 0..23.
  double at(int kind, int season, int solarClass, int latDeg, int localHour) const {
    return factor[kind][season][solarClass]
                 [(kDecileTopLatitudeDeg - latDeg) / kDecileLatitudeStepDeg][localHour];
  }
};

// Reads the tables of "P1239-3 Decile Factors.txt" (a byte-order mark, three
// header lines, then 18 blocks of a title, two header lines, 19 rows and an
// empty line). Returns an empty string on success, else a one-line message
// naming the file and the line.
std::string readDecileFactors(const std::string& path, DecileFactors& factors);

}  // namespace ionhop::coeffs
