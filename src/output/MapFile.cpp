#include "output/MapFile.h"

#include "output/SUnit.h"

namespace ionhop {

void writeMapRecord(const PassState& s, std::string& out) {
  // The MUF slot 1 has no column in the map.
  const int userFreqCount = s.circuit.freqCount - 1;
  if (userFreqCount <= 0) return;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(kHours * userFreqCount));
  for (int h = 1; h <= kHours; ++h) {
    for (int k = 2; k <= s.circuit.freqCount; ++k) {
      out[at++] = sUnitChar(s.hours.fieldStrengthDb[k][h]);
    }
  }
}

}  // namespace ionhop
