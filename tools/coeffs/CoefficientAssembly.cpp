#include "CoefficientAssembly.h"

#include <cstdio>

#include "PackHemispheres.h"

namespace ionhop::coeffs {

namespace {

constexpr int kNorth = 0;
constexpr int kSouth = 1;

std::int16_t packed(const FoF2Fit& fit, int level, int unknown, bool monthTable) {
  const FoF2LevelFit& north = fit.level[kNorth][level - 1];
  const FoF2LevelFit& south = fit.level[kSouth][level - 1];
  if (monthTable) return packHemispheres(north.monthFactor[unknown], south.monthFactor[unknown]);
  return packHemispheres(north.base[unknown], south.base[unknown]);
}

// Appends one line: element(k) for k = 1..count, each right-aligned in a
// field of 7.
template <typename Element>
void appendLine(std::string& text, int count, Element element) {
  char field[16];
  for (int k = 1; k <= count; ++k) {
    std::snprintf(field, sizeof field, "%7d", static_cast<int>(element(k)));
    text += field;
  }
  text += '\n';
}

}  // namespace

CoefficientTables assembleTables(const FoF2Fit& foF2, const M3000Fit& m3000,
                                 const FotRatioFit& fotRatio) {
  CoefficientTables t;
  for (int H = 1; H <= kLocalHours; ++H)
    for (int S = 1; S <= kSeasons; ++S)
      for (int j = 1; j <= kSolarLevels; ++j)
        for (int b = 1; b <= kHourTableBands; ++b)
          t.foF2HourTable[H][S][j][b] = packed(foF2, j, hourTableUnknown(H, S, b), false);
  for (int S = 1; S <= kSeasons; ++S)
    for (int j = 1; j <= kSolarLevels; ++j)
      t.foF2PolarTable[S][j] = packed(foF2, j, polarTableUnknown(S), false);
  for (int m = 1; m <= kMonths; ++m)
    for (int b = 1; b <= kMonthTableBands; ++b)
      for (int j = 1; j <= kSolarLevels; ++j)
        t.foF2MonthTable[m][b][j] = packed(foF2, j, monthTableUnknown(m, b), true);
  for (int H = 1; H <= kLocalHours; ++H)
    for (int j = 1; j <= kSolarLevels; ++j)
      for (int n = 1; n <= kLatitudePoints; ++n)
        t.m3000HourTable[H][j][n] =
            static_cast<std::int16_t>(m3000.entries[m3000HourUnknown(H, j, n)]);
  for (int b = 1; b <= kNoonBands; ++b)
    for (int p = 1; p <= kSeasonPoints; ++p)
      t.m3000NoonTable[b][p] = static_cast<std::int16_t>(m3000.entries[m3000NoonUnknown(b, p)]);
  for (int tb = 1; tb <= kTimeBlocks; ++tb)
    for (int i = 1; i <= kLatitudeClasses; ++i)
      for (int c = 1; c <= kSeasonClasses; ++c)
        t.fotRatioTable[tb][i][c] =
            static_cast<std::int16_t>(fotRatio.entries[fotRatioUnknown(tb, i, c)]);
  return t;
}

std::string coefficientFileText(const CoefficientTables& t) {
  // The innermost loop of every file nesting runs over the first lookup
  // index, so one line of a table is a run along that index.
  std::string text;
  for (int b = 1; b <= kHourTableBands; ++b)
    for (int j = 1; j <= kSolarLevels; ++j)
      for (int S = 1; S <= kSeasons; ++S)
        appendLine(text, kLocalHours, [&](int H) { return t.foF2HourTable[H][S][j][b]; });
  text += '\n';
  for (int j = 1; j <= kSolarLevels; ++j)
    appendLine(text, kSeasons, [&](int S) { return t.foF2PolarTable[S][j]; });
  text += '\n';
  for (int j = 1; j <= kSolarLevels; ++j)
    for (int b = 1; b <= kMonthTableBands; ++b)
      appendLine(text, kMonths, [&](int m) { return t.foF2MonthTable[m][b][j]; });
  text += '\n';
  for (int n = 1; n <= kLatitudePoints; ++n)
    for (int j = 1; j <= kSolarLevels; ++j)
      appendLine(text, kLocalHours, [&](int H) { return t.m3000HourTable[H][j][n]; });
  text += '\n';
  for (int p = 1; p <= kSeasonPoints; ++p)
    appendLine(text, kNoonBands, [&](int b) { return t.m3000NoonTable[b][p]; });
  text += '\n';
  for (int c = 1; c <= kSeasonClasses; ++c)
    for (int i = 1; i <= kLatitudeClasses; ++i)
      appendLine(text, kTimeBlocks, [&](int tb) { return t.fotRatioTable[tb][i][c]; });
  return text;
}

}  // namespace ionhop::coeffs
