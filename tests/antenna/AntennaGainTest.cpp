// Antenna gains over ground against the reference tables of the antenna
// method note (data/antennas/*.csv of the shared reference data: closed forms
// and the wire-element method computed independently) and against the
// textbook limits.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "antenna/GroundReflection.h"
#include "antenna/WireModels.h"
#include "ionhop/Antenna.h"

namespace ionhop {
namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

Antenna dipoleAt(double heightM, GroundType ground) {
  Antenna a;
  a.type = AntennaType::kDipole;
  a.heightM = heightM;
  a.ground = ground;
  return a;
}

// Rows of dipole.csv: ground, height (m), frequency (MHz), azimuth off
// broadside, elevation (degrees), textbook_free_dbi, voacapl_t23_dbi.
struct DipoleRow {
  GroundType ground;
  double heightM, freqMhz, azimuthDeg, elevationDeg, textbookDbi, establishedDbi;
};

TEST(AntennaGain, HorizontalDipoleMatchesTheReferenceTable) {
  const DipoleRow rows[] = {
      {GroundType::kAverage, 10, 7, 0, 30, 4.242, 4.385},
      {GroundType::kAverage, 10, 14, 0, 5, -3.770, -3.769},
      {GroundType::kAverage, 10, 14, 0, 10, 1.738, 1.733},
      {GroundType::kAverage, 10, 14, 0, 45, 5.486, 2.956},
      {GroundType::kAverage, 10, 14, 0, 90, -4.634, -4.635},
      {GroundType::kAverage, 10, 14, 45, 25, 3.442, 2.928},
      {GroundType::kAverage, 10, 14, 90, 25, -4.932, -9.552},
      {GroundType::kAverage, 10, 14, 90, 45, 0.265, -3.108},
      {GroundType::kAverage, 20, 28, 0, 3, 3.288, 3.288},
      {GroundType::kAverage, 20, 21, 45, 8, 3.349, 3.367},
      {GroundType::kAverage, 20, 7, 90, 60, -0.995, -1.737},
      {GroundType::kPoor, 10, 7, 0, 50, 5.214, 5.158},
      {GroundType::kPoor, 10, 28, 90, 15, -14.044, -9.538},
      {GroundType::kPoor, 20, 21, 0, 1, -8.125, -8.124},
      {GroundType::kPoor, 20, 14, 45, 35, -3.335, -2.429},
      {GroundType::kSea, 10, 21, 0, 10, 4.974, 4.977},
      {GroundType::kSea, 10, 7, 90, 20, -9.221, -4.210},
      {GroundType::kSea, 20, 28, 45, 70, 7.673, 5.238},
      {GroundType::kSea, 20, 14, 90, 4, -23.712, -19.358},
  };
  for (const DipoleRow& r : rows) {
    SCOPED_TRACE(groundTypeName(r.ground) + " " + std::to_string(r.heightM) + " m " +
                 std::to_string(r.freqMhz) + " MHz az " + std::to_string(r.azimuthDeg) + " el " +
                 std::to_string(r.elevationDeg));
    const Antenna a = dipoleAt(r.heightM, r.ground);
    EXPECT_NEAR(antennaGainDbi(a, r.elevationDeg, r.azimuthDeg, r.freqMhz), r.textbookDbi, 0.01);
    // The beam's other side and the mirror image give the same gain.
    EXPECT_NEAR(antennaGainDbi(a, r.elevationDeg, -r.azimuthDeg, r.freqMhz), r.textbookDbi, 0.01);
    EXPECT_NEAR(antennaGainDbi(a, r.elevationDeg, 180.0 - r.azimuthDeg, r.freqMhz), r.textbookDbi,
                0.01);
  }
}

// Where the established program's own dipole departs from the textbook
// (docs/antennas.md): at broadside below 20 degrees the two agree within
// 0.18 dB; along the wire its in-plane ground factor has the other sign.
TEST(AntennaGain, DipoleDepartsFromTheEstablishedProgramOnlyOffBroadside) {
  struct Case {
    double azimuthDeg, elevationDeg, establishedDbi, leastDepartureDb, mostDepartureDb;
  };
  // average ground, 10 m, 14 MHz (dipole.csv)
  const Case cases[] = {
      {0, 5, -3.769, 0.0, 0.01},   // broadside, low: the same
      {0, 10, 1.733, 0.0, 0.01},
      {90, 25, -9.552, 4.0, 5.0},  // along the wire: about 4.6 dB apart
      {90, 45, -3.108, 3.0, 3.6},
  };
  const Antenna a = dipoleAt(10.0, GroundType::kAverage);
  for (const Case& c : cases) {
    const double d = std::fabs(antennaGainDbi(a, c.elevationDeg, c.azimuthDeg, 14.0) - c.establishedDbi);
    EXPECT_GE(d, c.leastDepartureDb) << "az " << c.azimuthDeg << " el " << c.elevationDeg;
    EXPECT_LE(d, c.mostDepartureDb) << "az " << c.azimuthDeg << " el " << c.elevationDeg;
  }
}

TEST(AntennaGain, VerticalMatchesTheReferenceTable) {
  // monopole.csv: ground, MHz, elevation, textbook_minus_0574_dbi (with the
  // default efficiency), voacapl_t22_dbi
  const struct {
    GroundType ground;
    double freqMhz, elevationDeg, textbookDbi, establishedDbi;
  } rows[] = {
      {GroundType::kAverage, 7, 5, -6.627, -6.626},
      {GroundType::kAverage, 14, 5, -7.081, -7.080},
      {GroundType::kAverage, 14, 20, -0.939, -0.938},
      {GroundType::kAverage, 14, 30, -0.722, -0.721},
      {GroundType::kAverage, 28, 60, -5.248, -5.248},
      {GroundType::kPoor, 7, 2, -17.875, -17.874},
      {GroundType::kPoor, 21, 45, -3.712, -3.711},
      {GroundType::kSea, 7, 80, -12.742, -12.739},
      {GroundType::kSea, 14, 1, 0.513, 0.515},
      {GroundType::kSea, 28, 10, 3.703, 3.704},
  };
  Antenna a;
  a.type = AntennaType::kVertical;
  for (const auto& r : rows) {
    a.ground = r.ground;
    const double g = antennaGainDbi(a, r.elevationDeg, 123.0, r.freqMhz);
    EXPECT_NEAR(g, r.textbookDbi, 0.01) << groundTypeName(r.ground) << " " << r.freqMhz << " MHz "
                                        << r.elevationDeg << " deg";
    EXPECT_NEAR(g, r.establishedDbi, 0.01) << "voacapl type 22";
  }
}

TEST(AntennaGain, InvertedVMatchesTheReferenceTable) {
  // inverted_v.csv: average ground, droop 30 degrees; apex (m), MHz,
  // azimuth off broadside, elevation, textbook_free_dbi
  const struct {
    double apexM, freqMhz, azimuthDeg, elevationDeg, textbookDbi;
  } rows[] = {
      {10, 7, 0, 30, 2.579},   {10, 14, 0, 10, 0.743},  {10, 14, 90, 30, -1.856},
      {10, 21, 45, 60, -0.377}, {10, 28, 90, 5, -14.443}, {20, 7, 45, 15, 0.578},
      {20, 14, 0, 25, 3.892},  {20, 21, 90, 45, -7.277}, {20, 28, 0, 90, 4.871},
      {20, 28, 90, 2, -15.362},
  };
  Antenna a;
  a.type = AntennaType::kInvertedV;
  a.droopDeg = 30.0;
  for (const auto& r : rows) {
    a.heightM = r.apexM;
    EXPECT_NEAR(antennaGainDbi(a, r.elevationDeg, r.azimuthDeg, r.freqMhz), r.textbookDbi, 0.05)
        << r.apexM << " m " << r.freqMhz << " MHz az " << r.azimuthDeg << " el " << r.elevationDeg;
  }
}

TEST(AntennaGain, InvertedVWithoutDroopIsTheDipole) {
  Antenna v;
  v.type = AntennaType::kInvertedV;
  v.droopDeg = 0.0;
  v.heightM = 12.0;
  const Antenna d = dipoleAt(12.0, GroundType::kAverage);
  for (double el : {3.0, 15.0, 40.0, 75.0})
    for (double az : {0.0, 30.0, 60.0, 85.0})
      EXPECT_NEAR(antennaGainDbi(v, el, az, 10.0), antennaGainDbi(d, el, az, 10.0), 0.005)
          << el << " " << az;
}

// Textbook limits (antenna method note, section 7).
TEST(AntennaGain, TextbookLimits) {
  EXPECT_NEAR(halfWaveDipoleResistanceOhm(), 73.13, 0.005);
  // A quarter-wave high dipole over a perfect ground: 4 x 2.15 dBi at the zenith.
  const double f = 10.0;
  const double quarterWaveM = kSpeedOfLightMPerUs / f / 4.0;
  EXPECT_NEAR(antennaGainDbi(dipoleAt(quarterWaveM, GroundType::kPerfect), 90.0, 0.0, f), 8.17, 0.01);
  // A quarter-wave vertical over a perfect ground without radial loss: 5.16 dBi at the horizon.
  Antenna v;
  v.type = AntennaType::kVertical;
  v.ground = GroundType::kPerfect;
  v.efficiencyDb = 0.0;
  EXPECT_NEAR(antennaGainDbi(v, 0.01, 0.0, f), 5.16, 0.01);
  // The polynomial gives -0.5731 dB at a quarter wave (the note rounds it to -0.574).
  EXPECT_NEAR(quarterWaveVerticalEfficiencyDb(), -0.5731, 0.0001);
}

TEST(AntennaGain, FresnelLimits) {
  // Perfect ground: +1 and -1 at every angle.
  const FresnelCoefficients p = fresnelCoefficients(GroundType::kPerfect, 14.0, 0.3, std::sqrt(1 - 0.09));
  EXPECT_EQ(p.vertical, std::complex<double>(1.0, 0.0));
  EXPECT_EQ(p.horizontal, std::complex<double>(-1.0, 0.0));
  for (GroundType g : {GroundType::kAverage, GroundType::kPoor, GroundType::kGood, GroundType::kSea}) {
    SCOPED_TRACE(groundTypeName(g));
    // Grazing: both -> -1.
    const double s = 1e-7;
    const FresnelCoefficients grazing = fresnelCoefficients(g, 14.0, s, std::sqrt(1 - s * s));
    EXPECT_NEAR(std::abs(grazing.vertical + 1.0), 0.0, 1e-4);
    EXPECT_NEAR(std::abs(grazing.horizontal + 1.0), 0.0, 1e-4);
    // Normal incidence: R_v = -R_h = (sqrt(eps_c) - 1) / (sqrt(eps_c) + 1).
    const GroundConstants c = groundConstants(g);
    const std::complex<double> root =
        std::sqrt(std::complex<double>(c.relativePermittivity,
                                       -60.0 * c.conductivitySPerM * kSpeedOfLightMPerUs / 14.0));
    const std::complex<double> expected = (root - 1.0) / (root + 1.0);
    const FresnelCoefficients normal = fresnelCoefficients(g, 14.0, 1.0, 0.0);
    EXPECT_NEAR(std::abs(normal.vertical - expected), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(normal.horizontal + expected), 0.0, 1e-12);
  }
}

TEST(AntennaGain, GroundConstantsOfTheNote) {
  const struct {
    GroundType ground;
    const char* name;
    double eps, sigma;
  } rows[] = {{GroundType::kAverage, "average", 15, 0.005},
              {GroundType::kPoor, "poor", 4, 0.001},
              {GroundType::kGood, "good", 30, 0.01},
              {GroundType::kSea, "sea", 80, 5}};
  for (const auto& r : rows) {
    EXPECT_EQ(groundTypeName(r.ground), r.name);
    EXPECT_EQ(groundConstants(r.ground).relativePermittivity, r.eps);
    EXPECT_EQ(groundConstants(r.ground).conductivitySPerM, r.sigma);
  }
}

TEST(AntennaGain, FloorBelowTheHorizonAndInNulls) {
  Antenna types[4];
  types[0] = dipoleAt(10.0, GroundType::kAverage);
  types[1].type = AntennaType::kInvertedV;
  types[2].type = AntennaType::kVertical;
  types[3].type = AntennaType::kYagi3;
  for (const Antenna& a : types) {
    for (GroundType g : {GroundType::kAverage, GroundType::kPoor, GroundType::kGood, GroundType::kSea}) {
      Antenna onGround = a;
      onGround.ground = g;
      SCOPED_TRACE(antennaTypeName(a.type) + " over " + groundTypeName(g));
      EXPECT_EQ(antennaGainDbi(onGround, 0.0, 0.0, 14.0), kAntennaGainFloorDbi);
      EXPECT_EQ(antennaGainDbi(onGround, -5.0, 0.0, 14.0), kAntennaGainFloorDbi);
      EXPECT_EQ(antennaGainDbi(onGround, std::nan(""), 0.0, 14.0), kAntennaGainFloorDbi);
    }
  }
  // The vertical's zenith null and the dipole's along its wire at the horizon.
  EXPECT_EQ(antennaGainDbi(types[2], 90.0, 0.0, 14.0), kAntennaGainFloorDbi);
  EXPECT_EQ(antennaGainDbi(dipoleAt(10, GroundType::kPerfect), 1e-9, 90.0, 14.0), kAntennaGainFloorDbi);
  // The isotrope keeps its gain everywhere, below the horizon too.
  Antenna iso;
  iso.isotropicGainDbi = 3.5;
  EXPECT_EQ(antennaGainDbi(iso, -5.0, 77.0, 14.0), 3.5);
  EXPECT_EQ(antennaGainDbi(Antenna{}, 30.0, 0.0, 14.0), 0.0);
}

TEST(AntennaGain, DipoleAtTheZenithIsTheSameAtEveryAzimuth) {
  const Antenna a = dipoleAt(10.0, GroundType::kGood);
  const double zenith = antennaGainDbi(a, 90.0, 0.0, 21.0);
  for (double az : {30.0, 90.0, 200.0, 359.0}) EXPECT_NEAR(antennaGainDbi(a, 90.0, az, 21.0), zenith, 1e-9);
}

TEST(AntennaGain, YagiAddsItsGainForwardAndTakesItAwayBehind) {
  Antenna y;
  y.type = AntennaType::kYagi3;
  y.heightM = 15.0;
  const Antenna d = dipoleAt(15.0, GroundType::kAverage);
  // At the horizon (the ratios before the floor): straight ahead the dipole
  // plus 5 dBd, behind the front-to-back ratio below the front.
  const double grazingRad = 1e-6;
  const auto ratioDb = [&](double fb, double azRad) {
    Antenna yagi = y;
    yagi.frontToBackDb = fb;
    const Antenna dipole = dipoleAt(15.0, GroundType::kAverage);
    return 10.0 * std::log10(
                      gainRatioOf(rayAmplitudes(yagi, grazingRad, azRad), groundFactors(yagi, grazingRad, 14.0)) /
                      gainRatioOf(rayAmplitudes(dipole, grazingRad, 0.0), groundFactors(dipole, grazingRad, 14.0)));
  };
  for (double fb : {10.0, 15.0, 25.0}) {
    EXPECT_NEAR(ratioDb(fb, 0.0), 5.0, 1e-6);
    EXPECT_NEAR(ratioDb(fb, 0.0) - ratioDb(fb, 180.0 * kDegToRad), fb, 1e-6);
  }
  // Above the floor at 20 degrees the rear is still well down (15 dB at the horizon).
  EXPECT_GT(antennaGainDbi(y, 20.0, 0.0, 14.0) - antennaGainDbi(y, 20.0, 180.0, 14.0), 10.0);
  // Symmetric about the beam.
  EXPECT_NEAR(antennaGainDbi(y, 20.0, 40.0, 14.0), antennaGainDbi(y, 20.0, -40.0, 14.0), 1e-9);
  // Never above the forward maximum's gain over the dipole.
  for (double el : {5.0, 20.0, 45.0, 80.0})
    for (double az : {0.0, 45.0, 90.0, 135.0, 180.0})
      EXPECT_LE(antennaGainDbi(y, el, az, 14.0), antennaGainDbi(d, el, az, 14.0) + 5.0 + 1e-9);
}

}  // namespace
}  // namespace ionhop
