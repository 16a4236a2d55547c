#include "ccir/CcirMaps.h"

#include <fstream>
#include <vector>

namespace ionhop {

namespace {

// Month m (1..12) is stored in the file numbered m + 10.
constexpr int kFileNumberOffset = 10;

std::string monthFileName(const std::string& dir, const char* stem, int month) {
  return dir + "/" + stem + std::to_string(month + kFileNumberOffset) + ".asc";
}

// Copies the next numbers of a file, in file order (Fourier term fastest),
// into one block of coefficients; returns the count copied.
template <int GeoFunctions, int FourierTerms>
int copyBlock(const double* values, double (&block)[kSolarLevels][GeoFunctions][FourierTerms]) {
  int p = 0;
  for (int r = 0; r < kSolarLevels; ++r)
    for (int i = 0; i < GeoFunctions; ++i)
      for (int j = 0; j < FourierTerms; ++j) block[r][i][j] = values[p++];
  return p;
}

}  // namespace

std::string readFortranNumbers(const std::string& path, int count, double* values) {
  std::ifstream in(path);
  if (!in) return "cannot open '" + path + "'";
  // A stream read of a double stops at a minus sign that starts the next
  // field, so fields that touch are read correctly.
  int found = 0;
  double value = 0.0;
  while (in >> value) {
    if (found < count) values[found] = value;
    ++found;
  }
  if (!in.eof()) {
    return "'" + path + "': unreadable number after " + std::to_string(found) +
           " values; expected " + std::to_string(count) + " numbers";
  }
  if (found != count) {
    return "'" + path + "' holds " + std::to_string(found) + " numbers; expected " +
           std::to_string(count);
  }
  return {};
}

std::string readCcirMaps(const std::string& ccirDir, FoF2MapSet foF2Set, CcirMaps& maps) {
  std::vector<double> values(kCcirFileCount);
  for (int m = 1; m <= kMonths; ++m) {
    CcirMonthMaps& month = maps.month[m - 1];
    const std::string error =
        readFortranNumbers(monthFileName(ccirDir, "ccir", m), kCcirFileCount, values.data());
    if (!error.empty()) return error;
    const int foF2Count = copyBlock(values.data(), month.foF2);
    copyBlock(values.data() + foF2Count, month.m3000);

    if (foF2Set == FoF2MapSet::ursi) {
      const std::string ursiError = readFortranNumbers(monthFileName(ccirDir + "/ursi", "ursi", m),
                                                       kFoF2BlockCount, values.data());
      if (!ursiError.empty()) return ursiError;
      copyBlock(values.data(), month.foF2);
    }
  }
  return {};
}

}  // namespace ionhop
