// A user's antenna pattern table: what is accepted, what is refused (with the
// line named), and the gains between its points.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <sstream>
#include <string>

#include "ionhop/Antenna.h"
#include "ionhop/AntennaPattern.h"

namespace ionhop {
namespace {

// A pattern of frequencies freqs with azimuths 0, azStep, ... up to azLast
// and elevations 0, elStep, ..., 90, each gain from gainOf.
template <typename GainOf>
std::string patternText(std::initializer_list<double> freqs, double azStep, double azLast,
                        double elStep, GainOf gainOf) {
  std::ostringstream o;
  o << "# ionhop-antenna 1\n# test pattern\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n";
  o.precision(10);
  for (double f : freqs)
    for (double az = 0; az <= azLast + 1e-9; az += azStep)
      for (double el = 0; el <= 90 + 1e-9; el += elStep) o << f << "," << az << "," << el << "," << gainOf(f, az, el) << "\n";
  return o.str();
}

TEST(AntennaPattern, ADipoleTabulatedIsTheDipoleAtItsPointsAndCloseBetween) {
  Antenna dipole;
  dipole.type = AntennaType::kDipole;
  const auto gainOf = [&](double f, double az, double el) { return antennaGainDbi(dipole, el, az, f); };
  const AntennaPatternReading r = readAntennaPatternText(patternText({14.0}, 5.0, 355.0, 1.0, gainOf));
  ASSERT_TRUE(r.accepted) << r.problem;
  EXPECT_EQ(r.pattern.azimuthCount, 72);
  EXPECT_FALSE(r.pattern.mirrored);
  EXPECT_EQ(r.pattern.elevationCount, 91);
  for (double el : {0.0, 1.0, 10.0, 27.0, 45.0, 90.0})
    for (double az : {0.0, 45.0, 90.0, 270.0, 355.0})
      EXPECT_NEAR(patternGainDbi(r.pattern, el, az, 14.0), antennaGainDbi(dipole, el, az, 14.0), 1e-6)
          << el << " " << az;
  // Between the points, away from the nulls: bilinear in dB within 0.2 dB.
  for (double el : {6.5, 27.3, 44.6, 70.2})
    for (double az : {2.5, 47.5, 182.0, 357.5, -2.5})
      EXPECT_NEAR(patternGainDbi(r.pattern, el, az, 14.0), antennaGainDbi(dipole, el, az, 14.0), 0.2)
          << el << " " << az;
  // Below the horizon: the floor.
  EXPECT_EQ(patternGainDbi(r.pattern, -1.0, 0.0, 14.0), kAntennaGainFloorDbi);
}

TEST(AntennaPattern, HalfCircleIsMirroredAndAzimuthZeroAloneIsTheSameEverywhere) {
  // gain = azimuth / 10 (dB) over 0..180: the mirror of 300 is 60.
  const AntennaPatternReading half = readAntennaPatternText(
      patternText({10.0}, 30.0, 180.0, 45.0, [](double, double az, double) { return az / 10.0; }));
  ASSERT_TRUE(half.accepted) << half.problem;
  EXPECT_TRUE(half.pattern.mirrored);
  const struct {
    double az, expected;
  } cases[] = {{0, 0}, {60, 6}, {75, 7.5}, {180, 18}, {300, 6}, {-60, 6}, {195, 16.5}, {720, 0}};
  for (const auto& c : cases) EXPECT_NEAR(patternGainDbi(half.pattern, 20.0, c.az, 10.0), c.expected, 1e-9) << c.az;

  const AntennaPatternReading one = readAntennaPatternText(
      patternText({10.0}, 360.0, 0.0, 30.0, [](double, double, double el) { return el / 10.0; }));
  ASSERT_TRUE(one.accepted) << one.problem;
  EXPECT_EQ(one.pattern.azimuthCount, 1);
  EXPECT_NEAR(patternGainDbi(one.pattern, 45.0, 123.0, 10.0), 4.5, 1e-9);
}

TEST(AntennaPattern, FullCircleWrapsBetween355And0) {
  const AntennaPatternReading r = readAntennaPatternText(patternText(
      {10.0}, 90.0, 270.0, 90.0, [](double, double az, double) { return az == 270.0 ? 4.0 : 0.0; }));
  ASSERT_TRUE(r.accepted) << r.problem;
  EXPECT_NEAR(patternGainDbi(r.pattern, 30.0, 315.0, 10.0), 2.0, 1e-9);  // halfway 270 -> 360 (= 0)
  EXPECT_NEAR(patternGainDbi(r.pattern, 30.0, -45.0, 10.0), 2.0, 1e-9);
}

TEST(AntennaPattern, FrequenciesInterpolateInDbAndTheNearestOutside) {
  const AntennaPatternReading r = readAntennaPatternText(patternText(
      {10.0, 20.0, 30.0}, 360.0, 0.0, 90.0, [](double f, double, double) { return f == 20.0 ? 10.0 : 0.0; }));
  ASSERT_TRUE(r.accepted) << r.problem;
  const struct {
    double f, expected;
  } cases[] = {{5, 0}, {10, 0}, {15, 5}, {20, 10}, {27.5, 2.5}, {30, 0}, {40, 0}};
  for (const auto& c : cases) EXPECT_NEAR(patternGainDbi(r.pattern, 10.0, 0.0, c.f), c.expected, 1e-9) << c.f;
}

TEST(AntennaPattern, GainsBelowTheFloorAreRaisedToIt) {
  const AntennaPatternReading r = readAntennaPatternText(
      patternText({10.0}, 360.0, 0.0, 90.0, [](double, double, double el) { return el == 0 ? -999.99 : -10.0; }));
  ASSERT_TRUE(r.accepted) << r.problem;
  EXPECT_EQ(patternGainDbi(r.pattern, 0.0, 0.0, 10.0), kAntennaGainFloorDbi);
  EXPECT_NEAR(patternGainDbi(r.pattern, 45.0, 0.0, 10.0), -20.0, 1e-9);  // between -30 and -10
}

TEST(AntennaPattern, RefusalsNameTheLineAndWhatIsAccepted) {
  const std::string head = "# ionhop-antenna 1\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n";
  const std::string good = head + "14,0,0,-30\n14,0,90,2\n";  // lines 3 and 4
  ASSERT_TRUE(readAntennaPatternText(good).accepted);
  const struct {
    std::string text;
    long line;
    const char* says;
  } cases[] = {
      {"", 0, "empty"},
      {"freq_mhz,azimuth_deg,elevation_deg,gain_dbi\n14,0,0,1\n", 1, "first line is '# ionhop-antenna 1'"},
      {"# ionhop-antenna 2\n", 1, "version 1"},
      {"# ionhop-antenna 1\n14,0,0,1\n", 2, "names the columns"},
      {head, 2, "no rows"},
      {head + "14,0,0,-30\n14,0,x,2\n", 4, "elevation_deg 'x': not a finite number"},
      {head + "14,0,0,-30\n14,0,90,nan\n", 4, "gain_dbi 'nan': not a finite number"},
      {head + "14,0,0,-30\n14,0,90,inf\n", 4, "not a finite number"},
      {head + "14,0,0,-30\n14,0,90\n", 4, "4 comma-separated fields"},
      {head + "14,0,0,-30\n14,0,90,1,5\n", 4, "4 comma-separated fields"},
      {head + "14,0,0,-30\n14,0,95,1\n", 4, "elevation is from 0 to 90"},
      {head + "14,0,0,-30\n14,360,90,1\n", 4, "azimuth is from 0 to below 360"},
      {head + "0,0,0,-30\n", 3, "frequency is above 0"},
      {head + "14,0,0,-30\n14,0,90,101\n", 4, "gain is from -1000 to 100 dBi"},
      {head + "14,0,0,-30\n14,0,90,1\n14,0,0,3\n", 5, "already on line 3"},
      {head + "14,0,0,-30\n14,0,80,1\n", 4, "equal steps from 0 to 90"},
      {head + "14,0,0,-30\n14,0,30,1\n14,0,90,1\n", 4, "breaks the equal steps"},
      {head + "14,10,0,-30\n14,10,90,1\n", 3, "azimuths begin at 0"},
      {head + "14,0,0,-30\n14,0,90,1\n14,100,0,1\n14,100,90,1\n", 5, "breaks the equal steps of the azimuths"},
      {head + "14,0,0,-30\n14,0,90,1\n21,0,0,1\n", 5, "21 MHz (first on this line) has no row for azimuth 0, elevation 90"},
  };
  for (const auto& c : cases) {
    const AntennaPatternReading r = readAntennaPatternText(c.text);
    EXPECT_FALSE(r.accepted) << c.text;
    EXPECT_EQ(r.problemLine, c.line) << r.problem;
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << r.problem;
    if (c.line > 0) {
      EXPECT_EQ(r.problem.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.problem;
    }
  }
}

TEST(AntennaPattern, SizeIsBounded) {
  std::string big = "# ionhop-antenna 1\n";
  big.resize(kMaxAntennaPatternChars + 1, '#');
  const AntennaPatternReading r = readAntennaPatternText(big);
  EXPECT_FALSE(r.accepted);
  EXPECT_NE(r.problem.find("more than 33554432 characters"), std::string::npos) << r.problem;

  const std::string path = ::testing::TempDir() + "ionhop_pattern_" + std::to_string(::getpid()) + ".csv";
  { std::ofstream(path, std::ios::binary) << big; }
  const AntennaPatternReading f = readAntennaPatternFile(path);
  std::remove(path.c_str());
  EXPECT_FALSE(f.accepted);
  EXPECT_NE(f.problem.find("more than"), std::string::npos) << f.problem;
  EXPECT_NE(readAntennaPatternFile(path).problem.find("cannot be opened"), std::string::npos);
}

TEST(AntennaPattern, CrLfLinesAndAPatternAntenna) {
  const std::string text =
      "# ionhop-antenna 1\r\n\r\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\r\n# nulls\r\n14,0,0,-5\r\n14,0,90,5\r\n";
  const AntennaPatternReading r = readAntennaPatternText(text);
  ASSERT_TRUE(r.accepted) << r.problem;
  Antenna a;
  a.type = AntennaType::kPattern;
  a.pattern = std::make_shared<const AntennaPattern>(r.pattern);
  EXPECT_NEAR(antennaGainDbi(a, 45.0, 10.0, 7.0), 0.0, 1e-9);
}

}  // namespace
}  // namespace ionhop
