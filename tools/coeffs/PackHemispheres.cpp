#include "PackHemispheres.h"

namespace ionhop::coeffs {

namespace {
constexpr long kByteValues = 256;
constexpr long kWordValues = 65536;
constexpr long kLargestWord = 32767;
}  // namespace

std::int16_t packHemispheres(int northByte, int southByte) {
  const long unsignedWord = kByteValues * northByte + southByte;
  const long word = unsignedWord > kLargestWord ? unsignedWord - kWordValues : unsignedWord;
  return static_cast<std::int16_t>(word);
}

}  // namespace ionhop::coeffs
