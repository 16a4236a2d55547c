// A user's antenna pattern table: what is accepted, what is refused (with the
// line named), and the gains between its points.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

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

// ---- antenna files of types 11, 13 and 14 ----------------------------------

// One block of 91 gains (elevations 0..90): `lead` in columns 1-9, then F7.3
// from column 10 (fixed), or everything apart by single blanks (free).
template <typename GainOf>
std::string gainBlock(const std::string& lead, GainOf gainOf, bool fixed) {
  std::string out;
  char field[32];
  for (int el = 0; el <= 90; ++el) {
    if (el % 10 == 0) {
      if (el > 0) out += "\n";
      if (fixed) {
        std::snprintf(field, sizeof field, "%-9s", el == 0 ? lead.c_str() : "");
        out += field;
      } else if (el == 0) {
        out += lead;
      }
    }
    std::snprintf(field, sizeof field, fixed ? "%7.3f" : " %.3f", gainOf(el));
    out += field;
  }
  return out + "\n";
}

std::string typeFileHead(int type, std::initializer_list<double> rest, double addedDb) {
  std::ostringstream o;
  o << "test antenna\n " << 2 + rest.size() << "    parameters\n" << addedDb
    << "      [ 1] Max Gain dBi..:\n" << type << "       [ 2] Antenna Type..:\n";
  int k = 3;
  for (double v : rest) o << v << "       [ " << k++ << "] parameter\n";
  return o.str();
}

// Gains of -35 to +1 dBi: many fill all 7 columns and run together ("-35.000-34.600").
double typeFileGain(double freq, double az, double el) {
  return -35.0 + 0.4 * el - 0.02 * az + 0.1 * freq - (az > 180.0 ? 3.0 : 0.0);
}

std::string type13Text(double freq, double addedDb, bool fixed) {
  std::string text = typeFileHead(13, {-0.5, freq}, addedDb);
  for (int az = 0; az < 360; ++az)
    text += gainBlock(std::to_string(az),
                      [&](int el) { return typeFileGain(freq, az, el); }, fixed);
  return text;
}

TEST(AntennaTypeFile, Type13IsTheSameAsItsTableFixedColumnsOrFree) {
  constexpr double kAddedDb = 1.5;
  const AntennaPatternReading table = readAntennaPatternText(patternText(
      {14.0}, 1.0, 359.0, 1.0,
      [](double f, double az, double el) { return typeFileGain(f, az, el) + kAddedDb; }));
  ASSERT_TRUE(table.accepted) << table.problem;
  for (const bool fixed : {true, false}) {
    const AntennaPatternReading r = readAntennaPatternText(type13Text(14.0, kAddedDb, fixed));
    ASSERT_TRUE(r.accepted) << r.problem;
    EXPECT_EQ(r.pattern.freqMhz, std::vector<double>{14.0});
    EXPECT_EQ(r.pattern.azimuthCount, 360);
    EXPECT_EQ(r.pattern.elevationCount, 91);
    // At the points and between them, at this and at another frequency.
    for (double el : {0.0, 3.0, 27.5, 45.0, 89.9, 90.0})
      for (double az : {0.0, 1.0, 90.5, 180.0, 181.0, 270.25, 359.5})
        for (double f : {14.0, 7.0})
          EXPECT_NEAR(patternGainDbi(r.pattern, el, az, f), patternGainDbi(table.pattern, el, az, f), 1e-9)
              << fixed << " " << el << " " << az << " " << f;
  }
}

TEST(AntennaTypeFile, Types11And14AreTablesWithoutAzimuth) {
  // Type 11: one table of elevations for every frequency and azimuth.
  std::string type11 = typeFileHead(11, {0.0}, -2.0);
  for (int el = 0; el <= 90; ++el) type11 += std::to_string(-20 + el / 3) + (el % 7 == 6 ? "\n" : " ");
  const AntennaPatternReading r11 = readAntennaPatternText(type11 + "\n\n");
  ASSERT_TRUE(r11.accepted) << r11.problem;
  EXPECT_EQ(r11.pattern.azimuthCount, 1);
  for (double el : {0.0, 30.0, 61.0, 90.0})
    for (double f : {3.0, 28.0})
      EXPECT_DOUBLE_EQ(patternGainDbi(r11.pattern, el, 123.0, f), -22.0 + static_cast<int>(el) / 3)
          << el;
  // Type 14: 1..30 MHz, the frequency and the efficiency before each block's gains.
  std::string type14 = typeFileHead(14, {10.0}, 0.0);
  for (int f = 1; f <= 30; ++f) {
    char lead[16];
    std::snprintf(lead, sizeof lead, "%2d%6.2f", f, f == 7 ? -12.25 : -0.57);  // 7 runs together
    type14 += gainBlock(lead, [&](int el) { return typeFileGain(f, 0.0, el); }, true);
  }
  const AntennaPatternReading r14 = readAntennaPatternText(type14);
  ASSERT_TRUE(r14.accepted) << r14.problem;
  const AntennaPatternReading table = readAntennaPatternText(patternText(
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
       26, 27, 28, 29, 30},
      360.0, 0.0, 1.0, [](double f, double, double el) { return typeFileGain(f, 0.0, el); }));
  ASSERT_TRUE(table.accepted) << table.problem;
  for (double f : {1.0, 7.0, 14.5, 30.0, 35.0})
    for (double el : {2.0, 33.3, 90.0})
      EXPECT_NEAR(patternGainDbi(r14.pattern, el, 200.0, f), patternGainDbi(table.pattern, el, 0.0, f), 1e-9)
          << f << " " << el;
}

TEST(AntennaTypeFile, RefusalsNameTheLine) {
  const std::string good = type13Text(14.0, 0.0, true);
  ASSERT_TRUE(readAntennaPatternText(good).accepted);
  // Lines of the good file: 1 title, 2 count, 3-6 parameters, block k (0-based) at 7 + 10 k.
  const auto replaced = [&](long line, const std::string& with) {
    std::istringstream in(good);
    std::string out, l;
    for (long n = 1; std::getline(in, l); ++n) out += (n == line ? with : l) + "\n";
    return out;
  };
  const auto cut = [&](long lines) {
    std::istringstream in(good);
    std::string out, l;
    for (long n = 1; n <= lines && std::getline(in, l); ++n) out += l + "\n";
    return out;
  };
  const struct {
    std::string text;
    long line;
    const char* says;
  } cases[] = {
      {replaced(4, "23       [ 2] Antenna Type..:"), 4, "antenna type 23: this reader reads antenna files of type 11"},
      {replaced(6, "x       [ 4] Operating Freq"), 6, "parameter 4 of 4 is a number"},
      {replaced(6, "0       [ 4] Operating Freq"), 6, "frequency 0 MHz"},
      {replaced(2, " 3    parameters"), 2, "antenna type 13 has 4 parameters"},
      {replaced(7 + 10 * 2 + 3, "          1.0"), 30, "this line holds 10 gains (elevations 30 to 39 degrees)"},
      {replaced(7 + 10 * 5, "  6      -12.000 x -1"), 57, "holds the azimuth and 10 gains"},
      {replaced(7 + 10 * 4, "  5      " + std::string(70, ' ')), 47, "this line holds the azimuth and 10 gains"},
      {replaced(7 + 10 * 8, "  9      -35.000-35.000-35.000-35.000-35.000-35.000-35.000-35.000-35.000-35.000"),
       87, "azimuth 9: block 9 of 360 is azimuth 8"},
      {replaced(7 + 10 * 8 + 9, "        101.000"), 96, "gain 101: a gain is from -1000 to 100 dBi"},
      {cut(7 + 10 * 359 + 4), 7 + 10 * 359 + 5, "the file ends here; this line would hold 10 gains (elevations 50"},
      {good + "more\n", 7 + 10 * 360, "nothing follows them"},
  };
  for (const auto& c : cases) {
    const AntennaPatternReading r = readAntennaPatternText(c.text);
    EXPECT_FALSE(r.accepted) << c.says;
    EXPECT_EQ(r.problemLine, c.line) << r.problem;
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << r.problem;
    EXPECT_EQ(r.problem.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.problem;
  }
}

}  // namespace
}  // namespace ionhop
