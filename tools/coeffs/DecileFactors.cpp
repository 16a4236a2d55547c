#include "DecileFactors.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace ionhop::coeffs {

namespace {

constexpr int kHeaderLines = 3;
constexpr int kLinesPerBlock = 23;
constexpr int kBlockHeaderLines = 3;  // title, "Lat." line, hour header
constexpr int kBlocks = kDecileKinds * kDecileSeasons * kDecileSolarClasses;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The file's factors lie within these bounds; anything outside is a misread.
constexpr double kLowestFactor = 0.5;
constexpr double kHighestFactor = 1.6;

const char* const kKindWords[kDecileKinds] = {"lower decile", "upper decile"};
const char* const kSeasonWords[kDecileSeasons] = {"winter", "equinox", "summer"};

std::string lineError(const std::string& path, int lineNumber, const std::string& what) {
  return "'" + path + "' line " + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

std::string readDecileFactors(const std::string& path, DecileFactors& factors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open '" + path + "'";
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  if (!lines.empty() && lines[0].compare(0, 3, kByteOrderMark) == 0) lines[0].erase(0, 3);
  const int needed = kHeaderLines + kBlocks * kLinesPerBlock - 1;
  if (static_cast<int>(lines.size()) < needed) {
    return "'" + path + "' has " + std::to_string(lines.size()) + " lines; expected at least " +
           std::to_string(needed);
  }

  // Block k = 9 d + 3 s + r: decile outermost, then season, then solar class.
  for (int k = 0; k < kBlocks; ++k) {
    const int kind = k / (kDecileSeasons * kDecileSolarClasses);
    const int season = (k / kDecileSolarClasses) % kDecileSeasons;
    const int solarClass = k % kDecileSolarClasses;
    const int titleIndex = kHeaderLines + kLinesPerBlock * k;
    const std::string& title = lines[titleIndex];
    if (title.find(kKindWords[kind]) == std::string::npos ||
        title.find(kSeasonWords[season]) == std::string::npos) {
      return lineError(path, titleIndex + 1,
                       "title '" + title + "' is not the " + kKindWords[kind] + ", " +
                           kSeasonWords[season] + " block expected there");
    }
    for (int row = 0; row < kDecileLatitudeRows; ++row) {
      const int lineIndex = titleIndex + kBlockHeaderLines + row;
      // Token 0 is the latitude label (digits and a degree sign), then the
      // 24 hours; the columns are not all aligned, so split on white space.
      std::istringstream fields(lines[lineIndex]);
      int latLabel = -1;
      fields >> latLabel;
      std::string degreeSign;
      fields >> degreeSign;
      const int latDeg = decileRowLatitudeDeg(row);
      if (latLabel != latDeg) {
        return lineError(path, lineIndex + 1,
                         "row label " + std::to_string(latLabel) + " where latitude " +
                             std::to_string(latDeg) + " is expected");
      }
      for (int hour = 0; hour < kDecileHours; ++hour) {
        double value = 0.0;
        if (!(fields >> value) || value < kLowestFactor || value > kHighestFactor) {
          return lineError(
              path, lineIndex + 1,
              "hour " + std::to_string(hour) + ": no factor within 0.5..1.6 where one is expected");
        }
        factors.factor[kind][season][solarClass][row][hour] = value;
      }
    }
  }
  return {};
}

}  // namespace ionhop::coeffs
