#include "output/MapFile.h"

#include <cstdio>

#include "output/SUnit.h"

namespace ionhop {

std::string mapFileHeader(const Circuit& circuit) {
  char header[64];
  std::snprintf(header, sizeof header, "ionhop %d %d %d\n", circuit.gridLatCount,
                circuit.gridLongCount, userFrequencyCount(circuit));
  return header;
}

void appendMapRecords(const Circuit& circuit, const CoveragePoint& point, std::string& out) {
  // The hour's MUF has no column in the map.
  const int userFreqCount = userFrequencyCount(circuit);
  if (userFreqCount <= 0) return;
  const auto perHour = static_cast<std::size_t>(userFreqCount);
  std::size_t at = out.size();
  out.resize(at + 2 * static_cast<std::size_t>(kHoursPerDay) * perHour);
  for (const auto& path : point.fieldStrengthDb) {
    for (const auto& hour : path) {
      for (std::size_t k = 0; k < perHour; ++k) out[at++] = sUnitChar(hour[k]);
    }
  }
}

}  // namespace ionhop
