// The mode that carries a frequency and the elevation angle of its hops.
#include "fieldstrength/PropagationMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ionhop {
namespace {

// MUF 10.5, FOT 8 (the mode limit 10.5^2 x 1.04 / 8 = 14.3325 MHz), E-layer
// MUF 5, M(3000)F2 3.5 (F layer at 1490 / 3.5 - 176 = 249.71 km); one F hop
// of 2300 km, twelve E hops.

PathGeometry path(double eHopKm) {
  PathGeometry g;
  g.fHopCount = 1;
  g.fHopKm = 2300.0;
  g.eHopCount = 12;
  g.eHopKm = eHopKm;
  return g;
}

// The elevation of a hop of length hopKm reflected at heightKm, on the
// earth of radius 6371.2 km: atan((cos a - R / (R + h)) / sin a), a the half
// central angle of the hop.
double elevationDeg(double heightKm, double hopKm) {
  const double R = 6371.2;
  const double a = 0.5 * hopKm / R;
  return std::atan((std::cos(a) - R / (R + heightKm)) / std::sin(a)) * 180.0 /
         3.141592653589793;
}

TEST(PropagationMode, LayerHopsAndElevation) {
  const double fHeightKm = 1490.0 / 3.5 - 176.0;
  struct Case {
    const char* what;
    double freqMhz;
    int fieldDb;
    double eHopKm;
    Layer layer;
    int hops;
    double elevationDeg;  // about; the exact figure is checked against the formula
  } cases[] = {
      {"F mode, one hop", 7.05, 20, 1800.0, Layer::kF, 1, 6.82},
      {"E mode, 12 hops", 4.0, 20, 1800.0, Layer::kE, 12, 2.85},
      {"at the E-layer MUF an E mode", 5.0, 20, 1800.0, Layer::kE, 12, 2.85},
      {"0.01 MHz above it an F mode", 5.01, 20, 1800.0, Layer::kF, 1, 6.82},
      {"E hops too long: below the horizon", 4.0, 20, 2400.0, Layer::kE, 12, -0.22},
      {"no signal", 7.05, -41, 1800.0, Layer::kNone, 0, 0.0},
      {"the weakest signal", 7.05, -40, 1800.0, Layer::kF, 1, 6.82},
      {"just below the mode limit", 14.33, 20, 1800.0, Layer::kF, 1, 6.82},
      {"above the mode limit", 14.34, 20, 1800.0, Layer::kNone, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FrequencyResult r =
        frequencyResultAt(c.freqMhz, static_cast<std::int16_t>(c.fieldDb),
                          modeHourOf(10.5, 8.0, 5.0, 3.5, eHopElevationDeg(path(c.eHopKm)),
                                     path(c.eHopKm)),
                          path(c.eHopKm));
    EXPECT_EQ(r.freqMhz, c.freqMhz);
    EXPECT_EQ(r.fieldStrengthDb, c.fieldDb);
    EXPECT_EQ(r.layer, c.layer);
    EXPECT_EQ(r.hopCount, c.hops);
    EXPECT_NEAR(r.elevationDeg, c.elevationDeg, 0.01);
    if (c.layer == Layer::kF) {
      EXPECT_EQ(r.elevationDeg, elevationDeg(fHeightKm, 2300.0));
    } else if (c.layer == Layer::kE) {
      EXPECT_EQ(r.elevationDeg, elevationDeg(110.0, c.eHopKm));
    }
  }
}

}  // namespace
}  // namespace ionhop
