#include "output/MapFile.h"

#include "output/SUnit.h"

namespace ionhop {

void writeMapRecord(const PassState& s, std::string& out) {
  // The MUF slot 1 has no column in the map.
  for (int h = 1; h <= kHours; ++h) {
    for (int k = 2; k <= s.circuit.freqCount; ++k) {
      out.push_back(sUnitChar(s.hours.fieldStrengthDb[k][h]));
    }
  }
}

}  // namespace ionhop
