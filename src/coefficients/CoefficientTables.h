#pragma once

#include <cstdint>

namespace ionhop {

// The six integer tables of the coefficient file, indexed from 1 in the order
// the F2-layer model looks them up (the file nests them the other way round).
struct CoefficientTables {
  // [local hour 1..24][season 1..4][sunspot level 1..2][geomagnetic band 1..4], packed
  std::int16_t foF2HourTable[25][5][3][5] = {};
  // [season 1..4][sunspot level 1..2], packed
  std::int16_t foF2PolarTable[5][3] = {};
  // [month 1..12][geomagnetic band 1..10][sunspot level 1..2], packed
  std::int16_t foF2MonthTable[13][11][3] = {};
  // [local hour 1..24][sunspot level 1..2][latitude point 1..2], hundredths
  std::int16_t m3000HourTable[25][3][3] = {};
  // [latitude band 1..10][season point 1..2], hundredths
  std::int16_t m3000NoonTable[11][3] = {};
  // [time block 1..4][latitude class 1..3][season class 1..3], hundredths
  std::int16_t fotRatioTable[5][4][4] = {};
};

}  // namespace ionhop
