#include "coefficients/UnpackCoefficient.h"

namespace ionhop {

int unpackCoefficient(std::int16_t word, int hemisphere) {
  // The word read as unsigned: a negative word w is w + 65536.
  const unsigned int u = static_cast<std::uint16_t>(word);
  if (hemisphere == kNorthernHemisphere) return static_cast<int>(u / 256u);
  return static_cast<int>(u % 256u);
}

}  // namespace ionhop
