#include "muf/EMuf.h"

#include <gtest/gtest.h>

namespace ionhop {
namespace {

constexpr double kTol = 1e-12;

struct ECp {
  double latDeg, longDeg;
};

PassState ePass(double pathLengthKm, double declinationRad, double sunspotNumber,
                double eDistanceFactor, int eCpFirst, int eCpLast, const ECp (&cps)[6]) {
  PassState s;
  s.path.pathLengthKm = pathLengthKm;
  s.path.declinationRad = declinationRad;
  s.path.eDistanceFactor = eDistanceFactor;
  s.circuit.sunspotNumber = sunspotNumber;
  s.cp.eCpFirst = static_cast<std::int16_t>(eCpFirst);
  s.cp.eCpLast = static_cast<std::int16_t>(eCpLast);
  for (int k = 1; k <= 5; ++k) {
    s.cp.cpLat[k] = cps[k].latDeg;
    s.cp.cpLong[k] = cps[k].longDeg;
  }
  for (int h = 1; h <= kHours; ++h) s.hours.eMufMhz[h] = -1.0;
  return s;
}

struct EHourCase {
  int h;
  double expectedMhz;
};

// One control point on the equator at longitude 0, declination 0, R = 0:
// cos chi = cos(15 h - 180 degrees), A = 1.5 + 2.25 = 3.75, p = 0.33,
// eMuf = cos(chi)^0.33 x 3.75 x 0.8 x 5.
TEST(EMuf, EquatorAtEquinox) {
  const ECp cps[6] = {{}, {0.0, 0.0}};
  PassState s = ePass(3000.0, 0.0, 0.0, 0.8, 1, 1, cps);
  computeEMuf(s);
  const EHourCase cases[] = {
      {12, 15.0},                 // sun overhead: foE = 3.75, 18.75 x 0.8
      {10, 14.304621389505634},   // cos chi = cos 30 degrees: 3.75 x 0.866^0.33 = 3.576155
      {14, 14.304621389505634},
      {19, 0.0},                  // sun below the horizon
      {24, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(s.hours.eMufMhz[c.h], c.expectedMhz, kTol) << c.h;
}

// 4000 km still has an E-layer MUF; any longer path has none at any hour.
TEST(EMuf, PathLengthLimit) {
  const ECp cps[6] = {{}, {0.0, 0.0}};
  PassState at = ePass(4000.0, 0.0, 0.0, 0.8, 1, 1, cps);
  computeEMuf(at);
  EXPECT_NEAR(at.hours.eMufMhz[12], 15.0, kTol);
  PassState beyond = ePass(4000.001, 0.0, 0.0, 0.8, 1, 1, cps);
  computeEMuf(beyond);
  for (int h = 1; h <= kHours; ++h) EXPECT_EQ(beyond.hours.eMufMhz[h], 0.0) << h;
}

struct EPointCase {
  const char* what;
  double latDeg, longDeg, declinationRad, sunspotNumber;
  int h;
  double expectedMhz;  // eDistanceFactor 1
};

// cos chi = sin lat sin decl + cos lat cos decl cos(15 h - 180 + long),
// A = 1.5 cos lat + 2.25 + (0.01 - 0.007 cos lat) R, p = 0.12 cos lat + 0.21 + 0.0002 R.
TEST(EMuf, SingleControlPoint) {
  const EPointCase cases[] = {
      // cos chi = 0.919176, A = 3.745903, p = 0.323923: foE = 3.645051
      {"mid latitude", 30.0, 15.0, 0.2, 50.0, 10, 18.225254847515058},
      // local midnight in polar day: cos chi = 0.223562 > 0, foE = 2.327370
      {"polar day", 80.0, 0.0, 0.4, 100.0, 24, 11.636848842181398},
  };
  for (const auto& c : cases) {
    const ECp cps[6] = {{}, {c.latDeg, c.longDeg}};
    PassState s = ePass(2000.0, c.declinationRad, c.sunspotNumber, 1.0, 1, 1, cps);
    computeEMuf(s);
    EXPECT_NEAR(s.hours.eMufMhz[c.h], c.expectedMhz, kTol) << c.what;
  }
}

struct EPairCase {
  int eCpFirst, eCpLast;
  int h;
  double expectedMhz;
};

// Equator, declination 0, R = 0, eDistanceFactor 1. Of the points first..last
// only the first and the last count, the smaller of the two. 18.75 MHz under
// the overhead sun, 17.880777 MHz at 30 degrees hour angle, 0 at night.
TEST(EMuf, SmallerOfFirstAndLastControlPoint) {
  const ECp cps[6] = {{},
                      {0.0, 0.0},     // 1: overhead at 12 UTC
                      {0.0, 180.0},   // 2: night at 12 UTC
                      {0.0, 30.0},    // 3: overhead at 10 UTC
                      {0.0, 0.0},     // 4
                      {0.0, 30.0}};   // 5
  const EPairCase cases[] = {
      {1, 3, 12, 17.88077673688204},  // min(18.75, 17.88); point 2 in the dark is not read
      {1, 3, 10, 17.88077673688204},  // min(17.88, 18.75)
      {1, 3, 24, 0.0},                // point 1 in the dark
      {4, 5, 12, 17.88077673688204},
      {2, 2, 24, 18.75},              // a single point: its own value
      {1, 1, 10, 17.88077673688204},
  };
  for (const auto& c : cases) {
    PassState s = ePass(1000.0, 0.0, 0.0, 1.0, c.eCpFirst, c.eCpLast, cps);
    computeEMuf(s);
    EXPECT_NEAR(s.hours.eMufMhz[c.h], c.expectedMhz, kTol)
        << c.eCpFirst << ".." << c.eCpLast << " h " << c.h;
  }
}

}  // namespace
}  // namespace ionhop
