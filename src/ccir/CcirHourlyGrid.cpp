#include "ccir/CcirHourlyGrid.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <mutex>
#include <stdexcept>

#include "ccir/CcirEvaluation.h"
#include "ionhop/ShippedData.h"

namespace ionhop {

namespace {

constexpr const char* kCcirDirVariable = "IONHOP_CCIR_DIR";
constexpr const char* kModipFile = "/modip/modip2001_wrapped.asc";
constexpr double kPoleLatDeg = 90.0;
constexpr double kFullCircleDeg = 360.0;
// Grids kept by sharedCcirHourlyGrid: a sweep or a run uses one; a few more
// serve callers that alternate between months.
constexpr std::size_t kKeptGrids = 4;

std::size_t nodeIndex(const CcirHourlyGrid& g, int row, int column) {
  return (static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
          static_cast<std::size_t>(column)) *
         kGridHours;
}

// The node index of (row, column) with rows beyond a pole continued on the
// far meridian and columns wrapped.
std::size_t wrappedNodeIndex(const CcirHourlyGrid& g, int row, int column) {
  if (row < 0) {
    row = -row;
    column += g.columns / 2;
  } else if (row > g.rows - 1) {
    row = 2 * (g.rows - 1) - row;
    column += g.columns / 2;
  }
  column %= g.columns;
  if (column < 0) column += g.columns;
  return nodeIndex(g, row, column);
}

// Catmull-Rom weights of the nodes at -1, 0, 1, 2 for a point at t in [0, 1).
void catmullRomWeights(double t, double (&w)[4]) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  w[0] = 0.5 * (-t3 + 2.0 * t2 - t);
  w[1] = 0.5 * (3.0 * t3 - 5.0 * t2 + 2.0);
  w[2] = 0.5 * (-3.0 * t3 + 4.0 * t2 + t);
  w[3] = 0.5 * (t3 - t2);
}

}  // namespace

std::string readCcirData(const std::string& ccirDir, CcirData& data) {
  if (std::string e = readCcirMaps(ccirDir, FoF2MapSet::ccir, data.maps); !e.empty()) return e;
  return readModipGrid(ccirDir + kModipFile, data.modip);
}

std::string ccirDataDir() {
  if (const char* dir = std::getenv(kCcirDirVariable); dir != nullptr && *dir != '\0') return dir;
  return shippedDataPath("ccir");
}

std::shared_ptr<const CcirData> sharedCcirData() {
  static std::mutex mutex;
  static std::shared_ptr<const CcirData> data;
  std::lock_guard<std::mutex> lock(mutex);
  if (!data) {
    const std::string dir = ccirDataDir();
    if (dir.empty()) {
      throw std::runtime_error("the CCIR maps of the ccir method were not found: no ccir/ in " +
                               shippedDataFoldersText() + " (set " + kCcirDirVariable +
                               " to the folder of ccirNN.asc and modip/)");
    }
    auto read = std::make_shared<CcirData>();
    if (const std::string e = readCcirData(dir, *read); !e.empty()) {
      throw std::runtime_error("the CCIR maps of the ccir method cannot be read: " + e +
                               " (set " + kCcirDirVariable +
                               " to the folder of ccirNN.asc and modip/)");
    }
    data = std::move(read);
  }
  return data;
}

CcirHourlyGrid makeCcirHourlyGrid(const CcirData& data, int month, double sunspotNumber,
                                  double stepDeg) {
  CcirHourlyGrid g;
  g.month = month;
  g.sunspotNumber = sunspotNumber;
  g.stepDeg = stepDeg;
  g.rows = static_cast<int>(std::lround(2.0 * kPoleLatDeg / stepDeg)) + 1;
  g.columns = static_cast<int>(std::lround(kFullCircleDeg / stepDeg));
  const std::size_t size = static_cast<std::size_t>(g.rows) * g.columns * kGridHours;
  g.foF2Mhz.resize(size);
  g.m3000F2.resize(size);

  const SolarMixedMaps mixed = mixSolarLevels(data.maps.month[month - 1], sunspotNumber);
  TimeHarmonics time[kGridHours];
  for (int h = 1; h <= kGridHours; ++h) time[h - 1] = timeHarmonics(h);
  for (int r = 0; r < g.rows; ++r) {
    const double latDeg = -kPoleLatDeg + r * stepDeg;
    for (int q = 0; q < g.columns; ++q) {
      const double longDeg = -0.5 * kFullCircleDeg + q * stepDeg;
      const DiurnalSeries series = diurnalSeries(
          mixed, geographicFunctions(modipAt(data.modip, latDeg, longDeg), latDeg, longDeg));
      const std::size_t at = nodeIndex(g, r, q);
      for (int h = 0; h < kGridHours; ++h) {
        g.foF2Mhz[at + h] = static_cast<float>(foF2FromSeries(series, time[h]));
        g.m3000F2[at + h] = static_cast<float>(m3000FromSeries(series, time[h]));
      }
    }
  }
  return g;
}

std::shared_ptr<const CcirHourlyGrid> sharedCcirHourlyGrid(int month, double sunspotNumber) {
  static std::mutex mutex;
  static std::list<std::shared_ptr<const CcirHourlyGrid>> kept;  // most recent first
  const std::shared_ptr<const CcirData> data = sharedCcirData();
  std::lock_guard<std::mutex> lock(mutex);
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if ((*it)->month == month && (*it)->sunspotNumber == sunspotNumber) {
      kept.splice(kept.begin(), kept, it);
      return kept.front();
    }
  }
  kept.push_front(
      std::make_shared<const CcirHourlyGrid>(makeCcirHourlyGrid(*data, month, sunspotNumber)));
  if (kept.size() > kKeptGrids) kept.pop_back();
  return kept.front();
}

void interpolateCcirHourlyGrid(const CcirHourlyGrid& grid, double latDeg, double longDeg,
                               double (&foF2Mhz)[kGridHours + 1],
                               double (&m3000F2)[kGridHours + 1]) {
  const double y = (latDeg + kPoleLatDeg) / grid.stepDeg;
  const double x = (longDeg + 0.5 * kFullCircleDeg) / grid.stepDeg;
  int r0 = static_cast<int>(std::floor(y));
  if (r0 > grid.rows - 2) r0 = grid.rows - 2;  // the north pole itself
  if (r0 < 0) r0 = 0;
  const int q0 = static_cast<int>(std::floor(x));
  double wy[4], wx[4];
  catmullRomWeights(y - r0, wy);
  catmullRomWeights(x - q0, wx);
  double f[kGridHours] = {};
  double m[kGridHours] = {};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double w = wy[i] * wx[j];
      const std::size_t at = wrappedNodeIndex(grid, r0 - 1 + i, q0 - 1 + j);
      const float* fn = &grid.foF2Mhz[at];
      const float* mn = &grid.m3000F2[at];
      for (int h = 0; h < kGridHours; ++h) {
        f[h] += w * fn[h];
        m[h] += w * mn[h];
      }
    }
  }
  foF2Mhz[0] = m3000F2[0] = 0.0;
  for (int h = 0; h < kGridHours; ++h) {
    foF2Mhz[h + 1] = f[h];
    m3000F2[h + 1] = m[h];
  }
}

}  // namespace ionhop
