#include <cctype>
#include <string_view>

#include "ionhop/CircuitReader.h"

namespace ionhop {
namespace {

// Maidenhead locator: pairs of field letters (20 x 10 degrees), square
// digits (2 x 1 degrees), subsquare letters (1/12 x 1/24 degree) and
// extended square digits (1/120 x 1/240 degree), longitude first in each pair.
constexpr double kFieldLongDeg = 20.0, kFieldLatDeg = 10.0;
constexpr double kSquareLongDeg = 2.0, kSquareLatDeg = 1.0;
constexpr double kSubsquareLongDeg = 2.0 / 24.0, kSubsquareLatDeg = 1.0 / 24.0;
constexpr double kExtendedLongDeg = 2.0 / 240.0, kExtendedLatDeg = 1.0 / 240.0;
constexpr int kFieldLetters = 18;      // A..R
constexpr int kSubsquareLetters = 24;  // A..X

// The position 0.. of a letter among the first count letters of the alphabet (either case), or -1.
int letterIndex(char ch, int count) {
  const int upper = std::toupper(static_cast<unsigned char>(ch));
  const int index = upper - 'A';
  return (index >= 0 && index < count) ? index : -1;
}

int digitIndex(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : -1; }

}  // namespace

bool locatorToDegrees(std::string_view locator, double& latDeg, double& longDeg) {
  const std::size_t n = locator.size();
  if (n != 4 && n != 6 && n != 8) return false;
  const int fieldLong = letterIndex(locator[0], kFieldLetters);
  const int fieldLat = letterIndex(locator[1], kFieldLetters);
  const int squareLong = digitIndex(locator[2]);
  const int squareLat = digitIndex(locator[3]);
  if (fieldLong < 0 || fieldLat < 0 || squareLong < 0 || squareLat < 0) return false;
  double west = -180.0 + fieldLong * kFieldLongDeg + squareLong * kSquareLongDeg;
  double south = -90.0 + fieldLat * kFieldLatDeg + squareLat * kSquareLatDeg;
  double widthDeg = kSquareLongDeg, heightDeg = kSquareLatDeg;
  if (n >= 6) {
    const int subLong = letterIndex(locator[4], kSubsquareLetters);
    const int subLat = letterIndex(locator[5], kSubsquareLetters);
    if (subLong < 0 || subLat < 0) return false;
    west += subLong * kSubsquareLongDeg;
    south += subLat * kSubsquareLatDeg;
    widthDeg = kSubsquareLongDeg;
    heightDeg = kSubsquareLatDeg;
  }
  if (n == 8) {
    const int extLong = digitIndex(locator[6]);
    const int extLat = digitIndex(locator[7]);
    if (extLong < 0 || extLat < 0) return false;
    west += extLong * kExtendedLongDeg;
    south += extLat * kExtendedLatDeg;
    widthDeg = kExtendedLongDeg;
    heightDeg = kExtendedLatDeg;
  }
  // The centre of the square the locator names.
  longDeg = west + widthDeg / 2.0;
  latDeg = south + heightDeg / 2.0;
  return true;
}

}  // namespace ionhop
