#include "output/SUnit.h"

namespace ionhop {

namespace {

// Lower edge in dB above 1 uV/m of S-units 1 to 9 and of "+": one S-unit per
// 6 dB.
constexpr std::int16_t kSUnitLowerEdgeDb[] = {-16, -10, -4, 2, 8, 14, 20, 26, 32, kSUnitTopClassFromDb};
constexpr char kSUnitChars[] = "0123456789+";

}  // namespace

char sUnitChar(std::int16_t fieldDb) {
  if (fieldDb < kNoSignalBelowDb) return ' ';
  int unit = 0;
  for (const std::int16_t edgeDb : kSUnitLowerEdgeDb) {
    if (fieldDb < edgeDb) break;
    ++unit;
  }
  return kSUnitChars[unit];
}

}  // namespace ionhop
