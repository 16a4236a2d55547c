#include "ccir/ModipGrid.h"

#include <cmath>
#include <fstream>

namespace ionhop {

namespace {

constexpr double kPoleLatDeg = 90.0;
constexpr double kLatStepDeg = 5.0;
constexpr double kLongStepDeg = 10.0;
constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;
// Keeps a point on a grid latitude in the cell below it, as the grid's
// interpolation convention has it.
constexpr double kRowEdgeOffset = 1e-6;
// Highest first row of a 4-row (4-column) block inside the padded grid.
constexpr int kLastBlockStart = kModipRows - 4;

// The cubic through p[0..3] at nodes -1, 0, 1, 2, evaluated at fraction f of
// the way from node 0 to node 1.
double cubicThroughFour(const double p[4], double f) {
  return -f * (f - 1.0) * (f - 2.0) / 6.0 * p[0] + (f + 1.0) * (f - 1.0) * (f - 2.0) / 2.0 * p[1] -
         (f + 1.0) * f * (f - 2.0) / 2.0 * p[2] + (f + 1.0) * f * (f - 1.0) / 6.0 * p[3];
}

}  // namespace

std::string readModipGrid(const std::string& path, ModipGrid& grid) {
  std::ifstream in(path);
  if (!in) return "cannot open '" + path + "'";
  int found = 0;
  double value = 0.0;
  while (in >> value) {
    if (found < kModipRows * kModipColumns)
      grid.modipDeg[found / kModipColumns][found % kModipColumns] = value;
    ++found;
  }
  if (!in.eof() || found != kModipRows * kModipColumns) {
    return "'" + path + "' holds " + std::to_string(found) + " readable numbers; expected " +
           std::to_string(kModipRows * kModipColumns);
  }
  return {};
}

double modipAt(const ModipGrid& grid, double latDeg, double longDeg) {
  if (latDeg >= kPoleLatDeg) return kPoleLatDeg;
  if (latDeg <= -kPoleLatDeg) return -kPoleLatDeg;
  const double longWrapped =
      longDeg - kFullCircleDeg * std::floor((longDeg + kHalfCircleDeg) / kFullCircleDeg);

  const double x = (longWrapped + kHalfCircleDeg) / kLongStepDeg;
  int q0 = static_cast<int>(std::floor(x));
  if (q0 > kLastBlockStart) q0 = kLastBlockStart;
  const double fx = x - q0;

  const double y = (latDeg + kPoleLatDeg) / kLatStepDeg;
  int r0 = static_cast<int>(std::floor(y - kRowEdgeOffset));
  if (r0 < 0) r0 = 0;
  if (r0 > kLastBlockStart) r0 = kLastBlockStart;
  const double fy = y - r0;

  double alongLongitude[4];
  for (int dq = 0; dq < 4; ++dq) {
    const double column[4] = {grid.modipDeg[r0][q0 + dq], grid.modipDeg[r0 + 1][q0 + dq],
                              grid.modipDeg[r0 + 2][q0 + dq], grid.modipDeg[r0 + 3][q0 + dq]};
    alongLongitude[dq] = cubicThroughFour(column, fy);
  }
  return cubicThroughFour(alongLongitude, fx);
}

}  // namespace ionhop
