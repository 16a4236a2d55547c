#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CoefficientAssembly.h"
#include "ModelDipole.h"
#include "ModelForm.h"
#include "ScratchPath.h"
#include "coefficients/CoefficientFile.h"
#include "muf/F2LayerParams.h"
#include "state/Constants.h"

// The tool fits the tables through its own statement of how the model uses
// them (the weights of ModelForm). These tests hold that statement, the
// packing of the fitted bytes and the file writer against the project's own
// model and loader, with tables of arbitrary entries.
namespace ionhop::coeffs {
namespace {

// Arbitrary but fixed entries, different in every cell and hemisphere.
std::unique_ptr<FoF2Fit> arbitraryFoF2() {
  auto f = std::make_unique<FoF2Fit>();
  std::uint32_t x = 12345;
  const auto next = [&x](int low, int high) {
    x = x * 1103515245u + 12345u;
    return low + static_cast<int>((x >> 8) % static_cast<std::uint32_t>(high - low + 1));
  };
  for (auto& hemisphere : f->level)
    for (FoF2LevelFit& level : hemisphere) {
      for (int& b : level.base) b = next(1, 255);
      for (int& m : level.monthFactor) m = next(1, 255);
    }
  return f;
}

M3000Fit arbitraryM3000() {
  M3000Fit m;
  for (int i = 0; i < kM3000Unknowns; ++i) {
    m.entries[i] = i < kM3000HourUnknowns ? 250 + (i * 37) % 120 : -20 + (i * 13) % 41;
  }
  return m;
}

FotRatioFit arbitraryFot() {
  FotRatioFit f;
  for (int i = 0; i < kFotUnknowns; ++i) f.entries[i] = 105 + (i * 29) % 50;
  return f;
}

struct Arbitrary {
  std::unique_ptr<FoF2Fit> foF2 = arbitraryFoF2();
  M3000Fit m3000 = arbitraryM3000();
  FotRatioFit fot = arbitraryFot();
  CoefficientTables tables = assembleTables(*foF2, m3000, fot);
};

std::vector<double> asDoubles(const int* values, int count) {
  return std::vector<double>(values, values + count);
}

TEST(ModelForm, FoF2WeightsMatchTheModel) {
  // foF2 (kHz) = base terms x monthly terms on one hemisphere's bytes, at
  // every local hour and month and at latitudes that cross every band edge
  // (30: half and half; 60: band 4 alone; 65: band 4 and the polar table).
  const Arbitrary a;
  const double latitudes[] = {0.0, 7.5, 20.0, 30.0, 45.0, 59.9, 60.0, 65.0, 75.0, 88.0, 89.6};
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere)
    for (int level = 0; level < 2; ++level) {
      const FoF2LevelFit& f = a.foF2->level[hemisphere][level];
      const std::vector<double> base = asDoubles(f.base, kBaseUnknowns);
      const std::vector<double> month = asDoubles(f.monthFactor, kMonthUnknowns);
      for (double G : latitudes)
        for (int m1 = 1; m1 <= 12; ++m1)
          for (int H = 1; H <= 24; ++H) {
            LinearTerm b[8], c[2];
            const int nb = foF2BaseTerms(H, m1, G, b);
            foF2MonthTerms(m1, G, c);
            const double formKhz = sumTerms(b, nb, base.data()) * sumTerms(c, 2, month.data());
            // The model takes the southern month six months on.
            const int month = hemisphere == 0 ? m1 : (m1 + 5) % 12 + 1;
            // The model counts g = 0 as north; the southern bytes start just below it.
            const double signedG = hemisphere == 0 ? G : -(G == 0.0 ? 1e-9 : G);
            const double modelMhz = foF2MhzAt(a.tables, month, level * 100.0, signedG, H);
            ASSERT_NEAR(formKhz, modelMhz * 1000.0, 1e-7 * formKhz)
                << "hemisphere " << hemisphere << " level " << level << " G " << G << " m1 " << m1
                << " H " << H;
          }
    }
}

TEST(ModelForm, M3000WeightsMatchTheModel) {
  const Arbitrary a;
  const std::vector<double> x = asDoubles(a.m3000.entries, kM3000Unknowns);
  // Latitudes either side of the equator (the equator counts south) and of
  // the 40-degree point, and on band roundings (4.9, 5.0, 85, 90).
  const double latitudes[] = {-90.0, -45.0, -5.0, -0.1, 0.0,  4.9,
                              5.0,   23.0,  40.0, 61.0, 85.0, 90.0};
  for (double lat : latitudes)
    for (int level = 1; level <= 2; ++level)
      for (int month = 1; month <= 12; ++month)
        for (int H = 1; H <= 24; ++H) {
          LinearTerm t[4];
          m3000Terms(H, level, month, lat, t);
          const double model = m3000F2At(a.tables, month, (level - 1) * 100.0, lat, H);
          ASSERT_NEAR(sumTerms(t, 4, x.data()) / 100.0, model, 1e-12)
              << "lat " << lat << " level " << level << " month " << month << " H " << H;
        }
}

TEST(ModelForm, FotRatioWeightsMatchTheModel) {
  const Arbitrary a;
  const std::vector<double> x = asDoubles(a.fot.entries, kFotUnknowns);
  // Both rules of the latitude classes, their limits (15, 75) and the 40-degree hinge.
  const double latitudes[] = {-70.0, -10.0, 0.0, 10.0, 15.0, 30.0, 40.0, 40.5, 60.0, 75.0, 80.0};
  for (double lat : latitudes)
    for (int month = 1; month <= 12; ++month)
      for (int H = 1; H <= 24; ++H) {
        LinearTerm t[6];
        const int n = fotRatioTerms(H, fotSeasonClass(month, lat), std::fabs(lat), t);
        ASSERT_NEAR(sumTerms(t, n, x.data()) / 100.0, fotRatioAt(a.tables, month, lat, H), 1e-12)
            << "lat " << lat << " month " << month << " H " << H;
      }
}

TEST(ModelForm, FotRatioRuleAtItsCorners) {
  // With r1 = 1.20, r2 = 1.50, r3 = 1.30 in every block (hand values from the
  // latitude rule): 80 degrees gives r2; 10 gives r3 + 0.375 (r3 - r2);
  // 40 gives 2 r3 - r2; 57.5 gives the midpoint of r1 and r2.
  std::vector<double> x(kFotUnknowns);
  for (int tb = 1; tb <= kTimeBlocks; ++tb)
    for (int c = 1; c <= kSeasonClasses; ++c) {
      x[fotRatioUnknown(tb, 1, c)] = 120.0;
      x[fotRatioUnknown(tb, 2, c)] = 150.0;
      x[fotRatioUnknown(tb, 3, c)] = 130.0;
    }
  const struct {
    double latDeg, ratioTimes100;
  } cases[] = {{80.0, 150.0}, {10.0, 122.5}, {40.0, 110.0}, {57.5, 135.0}};
  for (const auto& c : cases) {
    LinearTerm t[6];
    const int n = fotRatioTerms(7, 2, c.latDeg, t);
    EXPECT_NEAR(sumTerms(t, n, x.data()), c.ratioTimes100, 1e-12) << c.latDeg;
  }
}

TEST(ModelForm, FileTextLoadsIntoTheSameTables) {
  // The writer's file order against the model's loader: every element of the
  // six tables comes back where the assembly put it (the loader's reader
  // alone: the tables are arbitrary, not a file the model can use).
  const Arbitrary a;
  const std::string path = scratchPath("ionhop_coeffs_order.dat");
  std::ofstream(path, std::ios::binary) << coefficientFileText(a.tables);
  CoefficientTables loaded;
  const CoefficientLoadResult r = readCoefficients(path.c_str(), loaded);
  std::filesystem::remove(path);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(std::memcmp(&loaded, &a.tables, sizeof loaded), 0);
}

TEST(ModelDipole, PlacesLieOnTheModelsGeomagneticCircles) {
  // The model's dipole axis is a hair short of unit length (|p| = 0.999979),
  // so at a place of nominal geomagnetic latitude G the model computes
  // asin(|p| sin G).
  const double axisLength = std::sqrt(0.1994 * 0.1994 + 0.9799 * 0.9799);
  for (double G : {-85.0, -45.0, -1.0, 0.0, 30.0, 60.0, 89.0})
    for (double psi : {0.0, 75.0, 180.0, 290.0}) {
      const GeographicPlace p = placeAtGeomagnetic(G, psi);
      const double expected = std::asin(axisLength * std::sin(G * kPi / 180.0)) * 180.0 / kPi;
      EXPECT_NEAR(geomagneticLatitudeDeg(p.latDeg, p.longDeg), expected, 1e-9) << G << " " << psi;
    }
  // Geomagnetic longitude 0 is the meridian towards the geographic pole: the
  // dipole pole is at 78.50 N, 68.98 W (longitude -1.204 rad).
  const GeographicPlace pole = placeAtGeomagnetic(90.0, 0.0);
  EXPECT_NEAR(pole.latDeg, std::atan2(0.9799, 0.1994) * 180.0 / kPi, 1e-9);
  EXPECT_NEAR(pole.longDeg, -1.204 * 180.0 / kPi, 1e-9);
}

}  // namespace
}  // namespace ionhop::coeffs
