// How far the interpolated CCIR map grid of the ccir method lies from the
// maps evaluated directly: foF2, M(3000)F2 and the path MUF of random places
// and paths, for several grid spacings. Prints a table; the figures go to
// docs/performance.md.
//
//   build/bench/ionhop_ccir_grid_accuracy [CCIR_DIR]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "ccir/CcirEvaluation.h"
#include "ccir/CcirHourlyGrid.h"
#include "pathmuf/CcirMapSources.h"
#include "pathmuf/PathMufRules.h"
#include "state/Constants.h"

namespace {

using namespace ionhop;

constexpr int kSampledSunspotNumbers[] = {0, 80, 160};
constexpr int kPlacesPerGrid = 300;
constexpr int kPathsPerGrid = 40;
constexpr unsigned kSeed = 20261226;

double quantile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Errors {
  std::vector<double> foF2Mhz, m3000, mufRelative;
  double buildSeconds = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  CcirData data;
  const std::string dir = argc > 1 ? argv[1] : ccirDataDir();
  if (const std::string e = readCcirData(dir, data); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::printf("| grid step | build (s) | foF2 rms / 99 %% / worst (MHz) | M(3000)F2 rms / 99 %% / "
              "worst | path MUF |relative| median / 99 %% / worst (%%) |\n|---|---|---|---|---|\n");
  for (const double step : {1.0, 1.5, 2.0, 3.0}) {
    std::mt19937_64 random(kSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Errors e;
    int grids = 0;
    for (int month = 1; month <= 12; ++month) {
      for (const int ssn : kSampledSunspotNumbers) {
        const auto t0 = std::chrono::steady_clock::now();
        const CcirHourlyGrid grid = makeCcirHourlyGrid(data, month, ssn, step);
        e.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++grids;
        const DirectCcirSource direct(data.maps.month[month - 1], data.modip, ssn);
        const GridCcirSource interpolated(grid);
        for (int i = 0; i < kPlacesPerGrid; ++i) {
          const double lat = radToDeg(std::asin(2.0 * unit(random) - 1.0));
          const double lon = 360.0 * unit(random) - 180.0;
          DailyMapValues a, b;
          direct.valuesAt(lat, lon, a);
          interpolated.valuesAt(lat, lon, b);
          for (int h = 1; h <= kPathMufHours; ++h) {
            e.foF2Mhz.push_back(std::fabs(a.foF2Mhz[h] - b.foF2Mhz[h]));
            e.m3000.push_back(std::fabs(a.m3000F2[h] - b.m3000F2[h]));
          }
        }
        for (int i = 0; i < kPathsPerGrid; ++i) {
          const double lat1 = radToDeg(std::asin(2.0 * unit(random) - 1.0));
          const double lon1 = 360.0 * unit(random) - 180.0;
          const double lat2 = radToDeg(std::asin(2.0 * unit(random) - 1.0));
          const double lon2 = 360.0 * unit(random) - 180.0;
          PathIonosphere pa(direct, lat1, lon1, lat2, lon2, month, ssn);
          PathIonosphere pb(interpolated, lat1, lon1, lat2, lon2, month, ssn);
          for (int h = 1; h <= kPathMufHours; ++h) {
            const double ma = pathBasicMuf(pa, h, PathMufRule::kCcirReport340).mufMhz;
            const double mb = pathBasicMuf(pb, h, PathMufRule::kCcirReport340).mufMhz;
            e.mufRelative.push_back(std::fabs(mb / ma - 1.0));
          }
        }
      }
    }
    const auto rms = [](const std::vector<double>& v) {
      double s = 0.0;
      for (const double x : v) s += x * x;
      return std::sqrt(s / static_cast<double>(v.size()));
    };
    std::printf("| %.1f deg | %.3f | %.4f / %.4f / %.3f | %.5f / %.4f / %.3f | %.3f / %.2f / %.1f |\n",
                step, e.buildSeconds / grids, rms(e.foF2Mhz), quantile(e.foF2Mhz, 0.99),
                quantile(e.foF2Mhz, 1.0), rms(e.m3000), quantile(e.m3000, 0.99),
                quantile(e.m3000, 1.0), 100.0 * quantile(e.mufRelative, 0.5),
                100.0 * quantile(e.mufRelative, 0.99), 100.0 * quantile(e.mufRelative, 1.0));
  }
  return 0;
}
