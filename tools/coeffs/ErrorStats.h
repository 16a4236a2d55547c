#pragma once

// Relative errors (model / target - 1) gathered into rms, mean and worst.
namespace ionhop::coeffs {

struct ErrorStats {
  long count = 0;
  double sumSquares = 0.0;
  double sum = 0.0;
  double worst = 0.0;  // signed, largest in magnitude

  void add(double relativeError);
  double rms() const;
  double mean() const;
};

}  // namespace ionhop::coeffs
