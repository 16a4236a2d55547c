#include "ModelReach.h"

#include <cstdio>

#include "muf/F2LayerParams.h"
#include "state/SunspotBounds.h"

namespace ionhop::coeffs {

namespace {

constexpr double kLatitudeStepDeg = 0.25;
constexpr double kPoleDeg = 90.0;
constexpr int kLatitudeSteps = static_cast<int>(2.0 * kPoleDeg / kLatitudeStepDeg);

struct Least {
  double value = 1e300;
  int month = 0, localHour = 0;
  double latDeg = 0.0, sunspotNumber = 0.0;

  void take(double v, int m, int H, double lat, double R) {
    if (v < value) *this = {v, m, H, lat, R};
  }
};

std::string describe(const char* quantity, const char* latitude, const Least& least) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%s falls to %.4g at %s latitude %.2f, month %d, local hour %d, sunspot number %g",
                quantity, least.value, latitude, least.latDeg, least.month, least.localHour,
                least.sunspotNumber);
  return text;
}

}  // namespace

std::string nonPositiveF2Values(const CoefficientTables& tables) {
  Least foF2, m3000;
  for (const double R : {kMinSunspotNumber, kMaxSunspotNumber})
    for (int month = 1; month <= 12; ++month)
      for (int step = 0; step <= kLatitudeSteps; ++step) {
        const double lat = -kPoleDeg + step * kLatitudeStepDeg;
        for (int H = 1; H <= 24; ++H) {
          foF2.take(foF2MhzAt(tables, month, R, lat, H), month, H, lat, R);
          m3000.take(m3000F2At(tables, month, R, lat, H), month, H, lat, R);
        }
      }
  if (!(foF2.value > 0.0)) return describe("foF2 (MHz)", "geomagnetic", foF2);
  if (!(m3000.value > 0.0)) return describe("M(3000)F2", "geographic", m3000);
  return {};
}

}  // namespace ionhop::coeffs
