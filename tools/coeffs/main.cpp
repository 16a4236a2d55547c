#include <chrono>
#include <cstdio>

#include "CcirMaps.h"
#include "FoF2Fit.h"
#include "MapTargets.h"
#include "ModipGrid.h"

using namespace ionhop::coeffs;

int main(int, char** argv) {
  auto t0 = std::chrono::steady_clock::now();
  auto maps = std::make_unique<CcirMaps>();
  ModipGrid modip;
  std::string dir = argv[1];
  if (auto e = readCcirMaps(dir, FoF2MapSet::ccir, *maps); !e.empty()) { std::fprintf(stderr, "%s\n", e.c_str()); return 1; }
  if (auto e = readModipGrid(dir + "/modip/modip2001_wrapped.asc", modip); !e.empty()) { std::fprintf(stderr, "%s\n", e.c_str()); return 1; }
  auto t1 = std::chrono::steady_clock::now();
  auto f = computeFoF2CircleMeans(*maps, modip);
  auto t2 = std::chrono::steady_clock::now();
  auto m = computeM3000LatitudeMeans(*maps, modip);
  auto t3 = std::chrono::steady_clock::now();
  FoF2Fit fit = fitFoF2Tables(*f);
  auto t4 = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("read %.0f ms, foF2 means %.0f ms, M3000 means %.0f ms, fit %.0f ms\n", ms(t0,t1), ms(t1,t2), ms(t2,t3), ms(t3,t4));
  for (int h = 0; h < 2; ++h) for (int l = 0; l < 2; ++l) {
    auto& x = fit.level[h][l];
    std::printf("hem %d level %d: rms cont %.4f rounded %.4f base %d..%d month %d..%d tie %g\n", h, l, x.rmsRelativeContinuous, x.rmsRelativeRounded, x.baseMin, x.baseMax, x.monthMin, x.monthMax, x.unitTieWeight);
  }
}
