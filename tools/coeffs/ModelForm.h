#pragma once

#include "NormalEquations.h"

// The F2-layer model's use of its six tables, written as the weights with
// which each table entry enters a result. The model interpolates its tables
// linearly, so at one local hour, month and latitude:
//   foF2 (kHz)       = base x monthly factor, each a weighted sum of entries
//                      of one packed byte (foF2HourTable with foF2PolarTable,
//                      and foF2MonthTable);
//   M(3000)F2 x 100  = weighted sum of m3000HourTable and m3000NoonTable;
//   FOT ratio x 100  = weighted sum of fotRatioTable.
// The weights follow the model's steps; fitting the tables is then linear
// least squares in each group of unknowns.
namespace ionhop::coeffs {

inline constexpr int kLocalHours = 24;
inline constexpr int kSeasons = 4;
inline constexpr int kHourTableBands = 4;    // geomagnetic 0, 20, 40, 60 degrees
inline constexpr int kMonthTableBands = 10;  // geomagnetic 0, 10, ..., 90 degrees
inline constexpr int kLatitudePoints = 2;    // geographic 0 and 40 degrees
inline constexpr int kNoonBands = 10;        // geographic 0, 10, ..., 90 degrees
inline constexpr int kSeasonPoints = 2;      // months 6 and 12
inline constexpr int kTimeBlocks = 4;        // local 6, 12, 18, 24 h
inline constexpr int kLatitudeClasses = 3;
inline constexpr int kSeasonClasses = 3;

// Unknowns of the foF2 base of one hemisphere and sunspot level:
// foF2HourTable[H][S][b] then foF2PolarTable[S].
inline constexpr int kBaseUnknowns = kLocalHours * kSeasons * kHourTableBands + kSeasons;
inline int hourTableUnknown(int localHour, int season, int band) {
  return ((localHour - 1) * kSeasons + (season - 1)) * kHourTableBands + (band - 1);
}
inline int polarTableUnknown(int season) {
  return kLocalHours * kSeasons * kHourTableBands + (season - 1);
}

// Unknowns of the monthly factor of one hemisphere and level: foF2MonthTable[m][b].
inline constexpr int kMonthUnknowns = 12 * kMonthTableBands;
inline int monthTableUnknown(int month, int band) {
  return (month - 1) * kMonthTableBands + (band - 1);
}

// Unknowns of M(3000)F2: m3000HourTable[H][j][n] then m3000NoonTable[b][p].
inline constexpr int kM3000HourUnknowns = kLocalHours * 2 * kLatitudePoints;
inline constexpr int kM3000Unknowns = kM3000HourUnknowns + kNoonBands * kSeasonPoints;
inline int m3000HourUnknown(int localHour, int level, int point) {
  return ((localHour - 1) * 2 + (level - 1)) * kLatitudePoints + (point - 1);
}
inline int m3000NoonUnknown(int band, int seasonPoint) {
  return kM3000HourUnknowns + (band - 1) * kSeasonPoints + (seasonPoint - 1);
}

// Unknowns of the FOT ratio: fotRatioTable[tb][i][c].
inline constexpr int kFotUnknowns = kTimeBlocks * kLatitudeClasses * kSeasonClasses;
inline int fotRatioUnknown(int timeBlock, int latitudeClass, int seasonClass) {
  return ((seasonClass - 1) * kTimeBlocks + (timeBlock - 1)) * kLatitudeClasses +
         (latitudeClass - 1);
}

// Terms of the foF2 base value (foF2HourTable interpolated in season and in
// 20-degree bands, foF2PolarTable above 60 degrees) at local hour H 1..24,
// month m1 of the geomagnetic hemisphere and |geomagnetic latitude| G.
// Returns the number of terms written (at most 8).
int foF2BaseTerms(int localHour, int hemisphereMonth, double absGeomagLatDeg, LinearTerm* terms);

// Terms of the monthly factor (foF2MonthTable in 10-degree bands); at most 2.
int foF2MonthTerms(int hemisphereMonth, double absGeomagLatDeg, LinearTerm* terms);

// Terms of 100 x M(3000)F2 at local hour H, sunspot level 1 or 2 (sunspot
// number 0 or 100), calendar month and geographic latitude; at most 4.
int m3000Terms(int localHour, int level, int month, double latDeg, LinearTerm* terms);

// Terms of 100 x the FOT ratio at local hour H, season class (fotSeasonClass)
// and |geographic latitude|; at most 6.
int fotRatioTerms(int localHour, int seasonClass, double absLatDeg, LinearTerm* terms);

// Season class of the FOT ratio (1 = months 5..8, 2 = 3, 4, 9, 10, 3 = 11..2)
// for a calendar month and geographic latitude.
int fotSeasonClass(int month, double latDeg);

double sumTerms(const LinearTerm* terms, int termCount, const double* unknowns);

}  // namespace ionhop::coeffs
