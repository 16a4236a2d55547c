// The check at load over the accepted inputs: crafted files, each refused
// with one line that names the file and the entry, and the boundary files
// next to them that must still load.

#include "coefficients/CoefficientSoundness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "coefficients/CoefficientFile.h"
#include "driver/CircuitCheck.h"
#include "ionhop/Coverage.h"
#include "geometry/DistanceFactors.h"
#include "muf/F2LayerParams.h"
#include "CoefficientPredictCheck.h"
#include "ionhop/PredictionError.h"
#include "support/CoefficientFileWriter.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

using test::CoefficientValues;
using test::Layout;
using test::layoutText;
using test::numbersInFileOrder;
using test::packWord;
using test::plainValues;
using test::writeTestFile;

CoefficientLoadResult loadText(const std::string& text) {
  const std::string path = writeTestFile("zormuf2.dat", text);
  CoefficientTables t;
  return loadCoefficients(path.c_str(), t);
}

CoefficientLoadResult loadValues(const CoefficientValues& v) {
  return loadText(layoutText(numbersInFileOrder(v), Layout::kOnePerLine));
}

// The plain tables with one entry of one table replaced.
CoefficientValues withFoF2Hour(int h, int s, int j, int b, long word) {
  CoefficientValues v = plainValues();
  const auto base = v.foF2Hour;
  v.foF2Hour = [=](int h2, int s2, int j2, int b2) {
    return (h2 == h && s2 == s && j2 == j && b2 == b) ? word : base(h2, s2, j2, b2);
  };
  return v;
}

// foF2 of the two sunspot levels set in every entry: base values by level
// (the hour and polar tables) and monthly factors by level.
CoefficientValues withFoF2Levels(int base1, int base2, int month1, int month2) {
  CoefficientValues v = plainValues();
  v.foF2Hour = [=](int, int, int j, int) { return packWord(j == 1 ? base1 : base2, j == 1 ? base1 : base2); };
  v.foF2Polar = [=](int, int j) { return packWord(j == 1 ? base1 : base2, j == 1 ? base1 : base2); };
  v.foF2Month = [=](int, int, int j) { return packWord(j == 1 ? month1 : month2, j == 1 ? month1 : month2); };
  return v;
}

CoefficientValues withM3000Line(int h, int n, long level1, long level2) {
  CoefficientValues v = plainValues();
  v.m3000Hour = [=](int h2, int j, int n2) {
    if (h2 == h && n2 == n) return j == 1 ? level1 : level2;
    return 300L;
  };
  return v;
}

CoefficientValues withNoon(int b, int p, long value) {
  CoefficientValues v = plainValues();
  v.m3000Noon = [=](int b2, int p2) { return (b2 == b && p2 == p) ? value : 0L; };
  return v;
}

CoefficientValues withFotRatio(int t, int i, int c, long value) {
  CoefficientValues v = plainValues();
  v.fotRatio = [=](int t2, int i2, int c2) { return (t2 == t && i2 == i && c2 == c) ? value : 100L; };
  return v;
}

CoefficientValues withFoF2Month(int m, int b, int j, long word) {
  CoefficientValues v = plainValues();
  v.foF2Month = [=](int m2, int b2, int j2) {
    return (m2 == m && b2 == b && j2 == j) ? word : packWord(50, 50);
  };
  return v;
}

CoefficientValues withFoF2Polar(int s, int j, long word) {
  CoefficientValues v = plainValues();
  v.foF2Polar = [=](int s2, int j2) { return (s2 == s && j2 == j) ? word : packWord(100, 100); };
  return v;
}

CoefficientValues withFoF2PolarSeason(int s, long word) {
  CoefficientValues v = plainValues();
  v.foF2Polar = [=](int s2, int) { return s2 == s ? word : packWord(100, 100); };
  return v;
}

struct RefusedCase {
  const char* what;
  CoefficientValues values;
  std::string messageStart;  // after "<path>: "
};

// Each file is refused with one line naming the file and the entry (the
// numbers are positions in the file); the start of the line is checked, up
// to the value the model reaches where that is fixed by the entry alone.
TEST(CoefficientSoundness, CraftedFilesAreRefusedNamingTheEntry) {
  const RefusedCase cases[] = {
      // -32768 is northern byte 128, southern 0: foF2 0 at level 0 in the
      // south, season 2 alone (month 12 there), band 3 alone (40 degrees).
      {"foF2 hour entry -32768 at level 0", withFoF2Hour(5, 2, 1, 3, -32768),
       "numbers 413 and 509 (foF2HourTable[5][2][1][3] and [5][2][2][3], sunspot levels 0 and "
       "100) are -32768 and 25700, southern values 0 and 100: foF2 falls to "
       "-0.5 MHz at sunspot number -10 (month 12, local hour 5, geomagnetic latitude 40.0 S)"},
      {"foF2 hour entry -32768 at level 100", withFoF2Hour(5, 2, 2, 3, -32768),
       "numbers 413 and 509 (foF2HourTable[5][2][1][3] and [5][2][2][3], sunspot levels 0 and "
       "100) are 25700 and -32768, southern values 100 and 0: foF2 falls to "
       "-15 MHz at sunspot number 400 (month 12, local hour 5, geomagnetic latitude 40.0 S)"},
      // 100 is northern byte 0: month 3 is season 1 alone in the north.
      {"foF2 hour entry of northern byte 0", withFoF2Hour(14, 1, 1, 1, 100),
       "numbers 14 and 110 (foF2HourTable[14][1][1][1] and [14][1][2][1], sunspot levels 0 and "
       "100) are 100 and 25700, northern values 0 and 100: foF2 falls to -0.5 MHz at sunspot "
       "number -10 (month 3, local hour 14, geomagnetic latitude 0.0 N)"},
      // -32768 would also raise the northern level 0 above three quarters
      // of level 100 (foF2 below 0 at 400 in the north).
      {"foF2 month entry -32768", withFoF2Month(7, 4, 1, -32768),
       "numbers 819 and 939 (foF2MonthTable[7][4][1] and [7][4][2], sunspot levels 0 and 100) "
       "are -32768 and 12850, northern values 128 and 50: foF2 falls to -18.4 MHz at sunspot "
       "number 400 (month 7, local hour 1, geomagnetic latitude 30.0 N)"},
      {"foF2 month entry of southern byte 0", withFoF2Month(7, 4, 1, packWord(50, 0)),
       "numbers 819 and 939 (foF2MonthTable[7][4][1] and [7][4][2], sunspot levels 0 and 100) "
       "are 12800 and 12850, southern values 0 and 50: foF2 falls to -0.5 MHz at sunspot number "
       "-10 (month 1, local hour 1, geomagnetic latitude 30.0 S)"},
      // The polar table counts fully only at 90 degrees, which the dipole
      // never reaches; at its largest latitude foF2 is still below 0.
      {"foF2 polar entry -32768", withFoF2Polar(3, 1, -32768),
       "numbers 771 and 775 (foF2PolarTable[3][1] and [3][2], sunspot levels 0 and 100) are "
       "-32768 and 25700, southern values 0 and 100: foF2 falls to"},
      // Uniform tables: the first place examined is named (month 1 is
      // season 4 with weight 2/3 at the equator).
      {"foF2 at 100 over eleven times that at 0", withFoF2Levels(10, 111, 50, 50),
       "numbers 73 and 169 (foF2HourTable[1][4][1][1] and [1][4][2][1], sunspot levels 0 and "
       "100) are 2570 and 28527, northern values 10 and 111: foF2 falls to -0.005 "
       "MHz at sunspot number -10 (month 1, local hour 1, geomagnetic latitude 0.0 N)"},
      {"foF2 at 100 three quarters of that at 0", withFoF2Levels(100, 75, 50, 50),
       "numbers 73 and 169 (foF2HourTable[1][4][1][1] and [1][4][2][1], sunspot levels 0 and "
       "100) are 25700 and 19275, northern values 100 and 75: foF2 falls to 0 MHz "
       "at sunspot number 400"},
      {"foF2 at 100 below three quarters of that at 0", withFoF2Levels(100, 74, 50, 50),
       "numbers 73 and 169 (foF2HourTable[1][4][1][1] and [1][4][2][1], sunspot levels 0 and "
       "100) are 25700 and 19018, northern values 100 and 74: foF2 falls to -0.2 "
       "MHz at sunspot number 400"},
      // foF2 of 0.002 MHz at sunspot number -10: on a hop whose distance
      // factor exceeds 1 the MUF goes below 0; at 0.0024 MHz the MUF stays
      // above 0 but the FOT, from foF2 x 0.96, does not.
      {"foF2 too low for the MUF of long hops", withFoF2Levels(10, 137, 50, 40),
       "numbers 73 and 169 (foF2HourTable[1][4][1][1] and [1][4][2][1], sunspot levels 0 and "
       "100) are 2570 and -30327, northern values 10 and 137: foF2 falls to 0.002 "
       "MHz at sunspot number -10 (month 1, local hour 1, geomagnetic latitude 0.0 N), too low "
       "for a positive MUF on hops of 3660 to 3900 km"},
      {"foF2 too low for the FOT of long hops", withFoF2Levels(10, 148, 50, 37),
       "numbers 73 and 169 (foF2HourTable[1][4][1][1] and [1][4][2][1], sunspot levels 0 and "
       "100) are 2570 and -27500, northern values 10 and 148: foF2 falls to 0.0024 "
       "MHz at sunspot number -10 (month 1, local hour 1, geomagnetic latitude 0.0 N), too low "
       "for a positive FOT on hops of 3660 to 3900 km"},
      {"noon increment -32768", withNoon(4, 2, -32768),
       "number 1126 (m3000NoonTable[4][2]) is -32768: M(3000)F2 falls to -324.7 at sunspot "
       "number -10 (local hour 12, latitude 25 to 35 degrees, month 12 counted in its "
       "hemisphere)"},
      {"M(3000)F2 line below 0 at 400, both levels above 0", withM3000Line(7, 1, 300, 50),
       "numbers 1023 and 1047 (m3000HourTable[7][1][1] and [7][2][1], sunspot levels 0 and 100) "
       "are 300 and 50: M(3000)F2 falls to -7 at sunspot number 400 (local hour 7, latitude 0 "
       "to 5 degrees"},
      {"M(3000)F2 line below 0 at -10", withM3000Line(20, 2, 20, 300),
       "numbers 1084 and 1108 (m3000HourTable[20][1][2] and [20][2][2], sunspot levels 0 and "
       "100) are 20 and 300: M(3000)F2 falls to -0.08 at sunspot number -10 (local hour 20, "
       "latitude"},
      {"M(3000)F2 of 0.008, too low for long hops", withM3000Line(20, 2, 28, 300),
       "numbers 1084 and 1108 (m3000HourTable[20][1][2] and [20][2][2], sunspot levels 0 and "
       "100) are 28 and 300: M(3000)F2 falls to 0.008 at sunspot number -10 (local hour 20, "
       "latitude 35 to 45 degrees, month 1 counted in its hemisphere), too low for a positive MUF "
       "on hops of 3660 to 3900 km"},
      {"FOT ratio 2 r3 - r2 at 0", withFotRatio(2, 3, 1, 50),
       "numbers 1138 and 1142 (fotRatioTable[2][2][1] and [2][3][1]) are 100 and 50: the FOT "
       "ratio falls to 0 at latitude 40 (local hour 12, month 5 counted in its hemisphere)"},
      {"FOT ratio 2 r3 - r2 below 0", withFotRatio(4, 3, 3, 20),
       "numbers 1164 and 1168 (fotRatioTable[4][2][3] and [4][3][3]) are 100 and 20: the FOT "
       "ratio falls to -0.6 at latitude 40 (local hour 24, month 1 counted in its hemisphere)"},
  };
  for (const auto& c : cases) {
    const CoefficientLoadResult r = loadValues(c.values);
    ASSERT_FALSE(r.ok) << c.what;
    const std::string path = (test::testDirectory() / "zormuf2.dat").string();
    EXPECT_EQ(r.message.rfind(path + ": " + c.messageStart, 0), 0u)
        << c.what << "\n" << r.message;
    // One line: the newline ends it.
    EXPECT_EQ(r.message.find('\n'), r.message.size() - 1) << c.what;
    EXPECT_NE(r.message.find("must"), std::string::npos) << c.what;
  }
}

// The entry checks of the reader come first and keep their messages.
TEST(CoefficientSoundness, EntryChecksKeepTheirMessages) {
  std::vector<long> numbers = numbersInFileOrder(plainValues());
  numbers[1017 + 30 - 1] = -32768;
  EXPECT_EQ(loadText(layoutText(numbers, Layout::kOnePerLine)).message,
            (test::testDirectory() / "zormuf2.dat").string() +
                ": number 1047 (m3000HourTable) is -32768, but M(3000)F2 values must be above 0\n");
  numbers = numbersInFileOrder(plainValues());
  numbers[1133 + 5 - 1] = -32768;
  EXPECT_EQ(loadText(layoutText(numbers, Layout::kOnePerLine)).message,
            (test::testDirectory() / "zormuf2.dat").string() +
                ": number 1138 (fotRatioTable) is -32768, but FOT ratios must be above 0\n");
}

// Files one step inside the condition, next to the refused ones above.
std::vector<std::pair<const char*, CoefficientValues>> boundaryFiles() {
  return {
      {"plain", plainValues()},
      {"foF2 at 100 just under eleven times that at 0", withFoF2Levels(10, 109, 50, 50)},
      {"foF2 at 100 just over three quarters of that at 0", withFoF2Levels(100, 76, 50, 50)},
      {"foF2 of 0.0025 MHz at -10, enough for the FOT of long hops", withFoF2Levels(10, 75, 50, 73)},
      {"a word below 0: northern byte 128", withFoF2Hour(5, 2, 1, 3, packWord(128, 100))},
      // The polar table counts fully only at 90 degrees, which the dipole
      // never reaches: zero polar values of both levels leave foF2 above 0.
      {"zero polar values of one season, both levels", withFoF2PolarSeason(3, packWord(0, 0))},
      {"noon increment just above -300 at noon", withNoon(4, 2, -299)},
      {"M(3000)F2 line just above 0 at 400", withM3000Line(7, 1, 300, 226)},
      {"M(3000)F2 line just above 0 at -10, enough for long hops", withM3000Line(20, 2, 29, 300)},
      {"FOT ratio 2 r3 - r2 just above 0", withFotRatio(2, 3, 1, 51)},
  };
}

// Next to each refusal, the file one step inside the condition loads.
TEST(CoefficientSoundness, BoundaryFilesLoad) {
  for (const auto& [what, values] : boundaryFiles()) {
    const CoefficientLoadResult r = loadValues(values);
    EXPECT_TRUE(r.ok) << what << ": " << r.message;
  }
}

// The shipped file and the test file load, and the check does not change
// what is loaded.
TEST(CoefficientSoundness, ShippedAndTestFilesLoad) {
  for (const std::string& path : {std::string(IONHOP_SOURCE_DIR) + "/data/zormuf2.dat",
                                  std::string(IONHOP_SOURCE_DIR) + "/data/zormuf2-maps.dat",
                                 std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat"}) {
    CoefficientTables loaded;
    CoefficientTables read;
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), loaded);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(readCoefficients(path.c_str(), read).ok);
    EXPECT_EQ(std::memcmp(&loaded, &read, sizeof loaded), 0) << path;
  }
}

// A circuit of the accepted range drawn at random: sites anywhere (poles and
// date line included), every month, the sunspot range with its ends, all
// three percentages, minimum angles up to 30 degrees.
std::string randomCircuitText(std::mt19937& random, double& sunspotNumber) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto edgeOr = [&](double lo, double hi) {
    const double u = unit(random);
    return u < 0.1 ? lo : u < 0.2 ? hi : between(lo, hi);
  };
  const int percents[] = {10, 50, 90};
  sunspotNumber = edgeOr(kMinSunspotNumber, kMaxSunspotNumber);
  char text[400];
  std::snprintf(text, sizeof text,
                "[Month] %d\n[SSN] 50\n[Lat1] %.3f\n[Long1] %.3f\n[Lat2] %.3f\n[Long2] %.3f\n"
                "[Power] 100\n[Percent] %d\n[MinAngle] %.1f\n[Freq01] %.2f\n[Freq02] %.2f\n",
                static_cast<int>(random() % 12) + 1, edgeOr(-90.0, 90.0), edgeOr(-180.0, 180.0),
                edgeOr(-89.0, 89.0), edgeOr(-180.0, 180.0), percents[random() % 3],
                between(0.0, 30.0), between(1.0, 30.0), between(1.0, 60.0));
  return text;
}

// Every file that loads, the shipped one, the test one, the boundary files
// and random changes of the test file's entries, predicts finite, positive
// MUF and FOT (and finite upper limits and LUF) for random accepted
// circuits, without a PredictionError.
TEST(CoefficientSoundness, EveryFileThatLoadsPredictsPositiveMufAndFot) {
  std::vector<std::vector<long>> files;
  for (const auto& [what, values] : boundaryFiles()) files.push_back(numbersInFileOrder(values));
  std::vector<long> testFile;
  {
    std::ifstream in(std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat");
    for (long n = 0; in >> n;) testFile.push_back(n);
  }
  ASSERT_EQ(testFile.size(), 1168u);
  std::mt19937 random(20261222);
  // Entries set to extremes of their tables: 16-bit ends, bytes 0 and 255,
  // and near the limits that the check draws.
  const long extremes[] = {-32768, 32767, 0, 1, 255, -256, 1, 2, 10, 20, 50, 400, 1000};
  int loadedChanged = 0;
  for (int f = 0; f < 400 && loadedChanged < 30; ++f) {
    std::vector<long> changed = testFile;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes; ++c)
      changed[random() % changed.size()] = extremes[random() % std::size(extremes)];
    if (loadText(layoutText(changed, Layout::kOneLine)).ok) {
      files.push_back(changed);
      ++loadedChanged;
    }
  }
  EXPECT_GE(loadedChanged, 10);

  constexpr int kCircuitsPerFile = 12;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string path = writeTestFile("zormuf2.dat", layoutText(files[f], Layout::kOneLine));
    CoefficientTables tables;
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), tables);
    ASSERT_TRUE(r.ok) << "file " << f << ": " << r.message;
    for (int i = 0; i < kCircuitsPerFile; ++i) {
      double sunspotNumber = 0.0;
      const std::string text = randomCircuitText(random, sunspotNumber);
      Circuit circuit = fuzzcheck::circuitOfText(text);
      circuit.sunspotNumber = sunspotNumber;
      fuzzcheck::Problems problems;
      try {
        fuzzcheck::predict(circuit, i % 2 == 1, tables, "random circuit", problems);
      } catch (const PredictionError& e) {
        problems.add("random circuit", e.what());
      }
      EXPECT_EQ(problems.first, "") << "file " << f << ", SSN " << sunspotNumber << "\n" << text;
    }
  }
}

// The check for hops whose distance factor exceeds 1 is needed: with foF2
// of 0.002 MHz everywhere (refused), a one-hop path of 3791 km over the pole
// at the lowest sunspot number gets a MUF below 0, which the model's guard
// turns into a PredictionError; at 0.0025 MHz (accepted) the same path
// predicts.
TEST(CoefficientSoundness, LongHopCheckIsNeeded) {
  const std::string circuitText =
      "[Month] 3\n[SSN] 0\n[Lat1] 72.95\n[Long1] 0\n[Lat2] 72.95\n[Long2] 180\n"
      "[Power] 100\n[MinAngle] 0\n[Freq01] 5\n";
  const Circuit circuit = fuzzcheck::circuitOfText(circuitText);
  ASSERT_EQ(circuit.sunspotNumber, kMinSunspotNumber);

  const auto tablesOf = [](const CoefficientValues& v, bool mustLoad) {
    const std::string path =
        writeTestFile("zormuf2.dat", layoutText(numbersInFileOrder(v), Layout::kOnePerLine));
    CoefficientTables t;
    EXPECT_EQ(loadCoefficients(path.c_str(), t).ok, mustLoad);
    EXPECT_TRUE(readCoefficients(path.c_str(), t).ok);
    return t;
  };
  const CoefficientTables refused = tablesOf(withFoF2Levels(10, 137, 50, 40), false);
  fuzzcheck::Problems problems;
  EXPECT_THROW(fuzzcheck::predict(circuit, false, refused, "pole path", problems),
               PredictionError);

  const CoefficientTables accepted = tablesOf(withFoF2Levels(10, 75, 50, 73), true);
  EXPECT_NO_THROW(fuzzcheck::predict(circuit, false, accepted, "pole path", problems));
  EXPECT_EQ(problems.first, "");
}

// Tables the loader refuses (M(3000)F2 -7 at sunspot number 400), read
// without the check, make every long hop's MUF negative: a prediction and a
// coverage sweep on any number of threads end with a PredictionError in the
// calling thread.
TEST(CoefficientSoundness, ModelGuardEndsPredictionsAndSweeps) {
  CoefficientValues v = plainValues();
  v.m3000Hour = [](int, int j, int) { return j == 1 ? 300L : 50L; };
  const std::string path =
      writeTestFile("zormuf2.dat", layoutText(numbersInFileOrder(v), Layout::kOnePerLine));
  CoefficientTables tables;
  ASSERT_FALSE(loadCoefficients(path.c_str(), tables).ok);
  ASSERT_TRUE(readCoefficients(path.c_str(), tables).ok);

  const Circuit report = fuzzcheck::circuitOfText(
      "[Month] 6\n[SSN] 400\n[Lat1] 51.5\n[Long1] 0\n[Lat2] 40.7\n[Long2] -74\n"
      "[Power] 100\n[Percent] 90\n[Freq01] 7\n");
  try {
    predict(report, tables);
    ADD_FAILURE() << "no PredictionError";
  } catch (const PredictionError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("the model reached a MUF (MHz) of -", 0), 0u) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }

  const Circuit map = fuzzcheck::circuitOfText(
      "[Month] 6\n[SSN] 400\n[Lat1] 51.5\n[Long1] 0\n[Power] 100\n[Output] Map\n"
      "[Nb-Lat] 6\n[Nb-Long] 12\n[Freq01] 7\n");
  const CoverageGrid grid = coverageGridOf(map);
  for (const unsigned threads : {1u, 2u}) {
    CoverageOptions options;
    options.threads = threads;
    EXPECT_THROW(sweepCoverage(map, tables, grid, options, [](const CoverageBlock&) { return true; }),
                 PredictionError)
        << threads << " threads";
  }
}

// The bound the check uses for the F distance factor holds for every hop
// the F hop search makes (all shorter than 4000 km), and is close.
TEST(CoefficientSoundness, FDistanceFactorBound) {
  double most = 0.0;
  for (double km = 0.0; km < 4000.0; km += 0.25) most = std::fmax(most, fDistanceFactorOf(km));
  EXPECT_LE(most, kMaxFDistanceFactor);
  EXPECT_GT(most, kMaxFDistanceFactor - 1e-5);
  EXPECT_GT(most, 1.0);  // the reason for the check on long hops
}

// The largest geomagnetic latitude the check takes is the one the dipole
// formula reaches: at the dipole pole, and nowhere beyond.
TEST(CoefficientSoundness, LargestGeomagneticLatitude) {
  const double gMax = maxGeomagneticLatitudeDeg();
  double most = 0.0;
  for (double lat = 70.0; lat <= 90.0; lat += 0.01)
    for (double lon = -75.0; lon <= -63.0; lon += 0.01)
      most = std::fmax(most, geomagneticLatitudeDeg(lat, lon));
  EXPECT_LE(most, gMax + 1e-9);
  EXPECT_GT(most, gMax - 1e-3);
  EXPECT_LT(gMax, 90.0);
}

// The cap on the characters read: a number that ends at the cap loads, one
// that ends a character later does not, and neither does an endless stream.
TEST(CoefficientSoundness, CharacterCap) {
  const std::string numbers = layoutText(numbersInFileOrder(plainValues()), Layout::kOneLine);
  std::string body = numbers;
  while (!body.empty() && body.back() == ' ') body.pop_back();
  const std::size_t pad = static_cast<std::size_t>(kMaxCoefficientFileChars) - body.size();
  EXPECT_TRUE(loadText(std::string(pad, ' ') + body).ok);
  EXPECT_TRUE(loadText(std::string(pad, '\n') + body + "\n").ok);
  const CoefficientLoadResult over = loadText(std::string(pad + 1, ' ') + body);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.message, (test::testDirectory() / "zormuf2.dat").string() +
                              ": number 1168 does not end within the first 1048576 characters "
                              "(a coefficient file of 1168 numbers holds far fewer)\n");

  CoefficientTables t;
  const CoefficientLoadResult zero = loadCoefficients("/dev/zero", t);
  EXPECT_EQ(zero.message, "/dev/zero: number 1 does not end within the first 1048576 "
                          "characters (a coefficient file of 1168 numbers holds far fewer)\n");
  const std::string digits(kMaxCoefficientFileChars + 10, '7');
  EXPECT_FALSE(loadText(digits).ok);
}

// The program: a refused coefficient file and an endless one end the run
// with exit status 1 and the loader's line.
TEST(CoefficientSoundness, ProgramRefusesWithExitStatus1) {
  const auto dir = testing::makeScratchDir("coefficient-soundness");
  testing::writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  CoefficientValues v = withNoon(4, 2, -32768);
  testing::writeFile(dir / "zormuf2.dat", layoutText(numbersInFileOrder(v), Layout::kOnePerLine));
  testing::ProgramResult r = testing::runIonhopIn(dir, {"circuit.txt", "out.txt"}, 60);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.standardError.find("zormuf2.dat: number 1126 (m3000NoonTable[4][2]) is -32768"),
            std::string::npos)
      << r.standardError;

  std::filesystem::remove(dir / "zormuf2.dat");
  std::filesystem::create_symlink("/dev/zero", dir / "zormuf2.dat");
  r = testing::runIonhopIn(dir, {"circuit.txt", "out.txt"}, 60);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.standardError.find("zormuf2.dat: number 1 does not end within the first"),
            std::string::npos)
      << r.standardError;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
