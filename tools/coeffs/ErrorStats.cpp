#include "ErrorStats.h"

#include <cmath>

namespace ionhop::coeffs {

void ErrorStats::add(double relativeError) {
  ++count;
  sumSquares = sumSquares + relativeError * relativeError;
  sum = sum + relativeError;
  if (std::fabs(relativeError) > std::fabs(worst)) worst = relativeError;
}

double ErrorStats::rms() const { return count == 0 ? 0.0 : std::sqrt(sumSquares / count); }
double ErrorStats::mean() const { return count == 0 ? 0.0 : sum / count; }

}  // namespace ionhop::coeffs
