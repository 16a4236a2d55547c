#pragma once

#include <vector>

// Weighted linear least squares by normal equations: rows of a few nonzero
// coefficients are accumulated into A'WA and A'Wb, then solved by Cholesky.
// Every operation is sequential, so the result is the same on every run.
namespace ionhop::coeffs {

struct LinearTerm {
  int unknown = 0;      // index of the unknown
  double weight = 0.0;  // its coefficient in the row
};

class NormalEquations {
 public:
  explicit NormalEquations(int unknownCount);

  // Adds the observation sum_k terms[k].weight * x[terms[k].unknown] = target
  // with the given weight of its squared residual.
  void addRow(const LinearTerm* terms, int termCount, double target, double rowWeight);

  // Scales the diagonal by (1 + damping): the Levenberg-Marquardt step.
  void dampDiagonal(double damping);

  // Solves for the unknowns; an unknown that no row touches keeps `fallback`.
  // Returns false when the system is not positive definite.
  bool solve(std::vector<double>& x, double fallback) const;

 private:
  int n_;
  std::vector<double> ata_;  // n x n, row-major
  std::vector<double> atb_;
};

}  // namespace ionhop::coeffs
