#include "NormalEquations.h"

#include <algorithm>
#include <cmath>

namespace ionhop::coeffs {

NormalEquations::NormalEquations(int unknownCount)
    : n_(unknownCount),
      ata_(static_cast<std::size_t>(unknownCount) * unknownCount, 0.0),
      atb_(unknownCount, 0.0) {}

void NormalEquations::addRow(const LinearTerm* terms, int termCount, double target,
                             double rowWeight) {
  for (int a = 0; a < termCount; ++a) {
    const double wa = terms[a].weight * rowWeight;
    atb_[terms[a].unknown] = atb_[terms[a].unknown] + wa * target;
    for (int b = 0; b < termCount; ++b) {
      double& cell = ata_[static_cast<std::size_t>(terms[a].unknown) * n_ + terms[b].unknown];
      cell = cell + wa * terms[b].weight;
    }
  }
}

void NormalEquations::dampDiagonal(double damping) {
  for (int i = 0; i < n_; ++i) {
    double& diagonal = ata_[static_cast<std::size_t>(i) * n_ + i];
    diagonal = diagonal * (1.0 + damping);
  }
}

bool NormalEquations::solve(std::vector<double>& x, double fallback) const {
  // Unknowns no row touches get an identity row, so they keep the fallback.
  std::vector<double> m = ata_;
  std::vector<double> rhs = atb_;
  for (int i = 0; i < n_; ++i) {
    double& diagonal = m[static_cast<std::size_t>(i) * n_ + i];
    if (diagonal == 0.0) {
      diagonal = 1.0;
      rhs[i] = fallback;
    }
  }
  // Cholesky factor L (lower triangle of m), m = L L'. Row i of L is zero
  // left of the first nonzero of row i of m (its envelope), so every sum runs
  // over the overlap of two envelopes only; the products skipped are exact
  // zeros, so the result is that of the full sums.
  std::vector<int> first(n_, 0);
  for (int i = 0; i < n_; ++i) {
    int j = 0;
    while (j < i && m[static_cast<std::size_t>(i) * n_ + j] == 0.0) ++j;
    first[i] = j;
  }
  for (int i = 0; i < n_; ++i) {
    double* rowI = &m[static_cast<std::size_t>(i) * n_];
    for (int j = first[i]; j < i; ++j) {
      const double* rowJ = &m[static_cast<std::size_t>(j) * n_];
      double v = rowI[j];
      for (int k = std::max(first[i], first[j]); k < j; ++k) v = v - rowI[k] * rowJ[k];
      rowI[j] = v / rowJ[j];
    }
    double d = rowI[i];
    for (int k = first[i]; k < i; ++k) d = d - rowI[k] * rowI[k];
    if (!(d > 0.0)) return false;
    rowI[i] = std::sqrt(d);
  }
  // Forward then backward substitution.
  x.assign(n_, 0.0);
  for (int i = 0; i < n_; ++i) {
    double v = rhs[i];
    for (int k = first[i]; k < i; ++k) v = v - m[static_cast<std::size_t>(i) * n_ + k] * x[k];
    x[i] = v / m[static_cast<std::size_t>(i) * n_ + i];
  }
  for (int i = n_ - 1; i >= 0; --i) {
    double v = x[i];
    for (int k = i + 1; k < n_; ++k) {
      if (first[k] <= i) v = v - m[static_cast<std::size_t>(k) * n_ + i] * x[k];
    }
    x[i] = v / m[static_cast<std::size_t>(i) * n_ + i];
  }
  return true;
}

}  // namespace ionhop::coeffs
