#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

// The program refuses a circuit outside the model's range with one line on
// standard error and exit status 2, before the output file is opened, and
// runs every circuit inside it. Each case is one circuit file run by the
// built program.

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::runIonhopIn;
using testing::writeFile;

constexpr int kExitRefused = 2;
const std::string kEarlierOutput = "output of an earlier run\n";

const std::string& kValidCircuit = testing::kAcceptedCircuit;

struct RefusalCase {
  const char* name;
  std::string circuit;  // the whole file
  std::string problem;  // the line after "circuit.txt: "
};

std::vector<RefusalCase> refusalCases() {
  const std::string v = kValidCircuit;
  const std::string map = v + "[Output] Map\n";
  const std::string ssnRange =
      ": the sunspot number must be from -10 to 400 (a solar flux, given as minus its value, "
      "from about 58.0 to 427.7)";
  const std::string sites =
      ": the two sites must be at least 10 m apart and at least 10 m from each other's antipode";
  return {
      // Month: the monthly tables hold 1..12 only.
      {"no month", "[Power] 1000\n[Lat2] 10\n",
       "no [Month] line (default 0): the month must be a whole number from 1 to 12"},
      {"month 13", v + "[Month] 13\n", "[Month] 13: the month must be a whole number from 1 to 12"},
      {"month 0", v + "[Month] 0\n", "[Month] 0: the month must be a whole number from 1 to 12"},
      // 65549 would wrap to 13 in 16 bits, 65542 to 6: refused as read.
      {"month wraps", v + "[Month] 65542\n",
       "[Month] 65542: the month must be a whole number from 1 to 12"},
      {"month text", v + "[Month] June\n",
       "[Month] \"June\" (no number, read as 0): the month must be a whole number from 1 to 12"},
      // Power: the field strength takes its logarithm.
      {"no power", "[Month] 6\n[Lat2] 10\n",
       "no [Power] line (default 0): the transmitter power must be a finite number of watts "
       "above 0"},
      {"power 0", v + "[Power] 0\n",
       "[Power] 0: the transmitter power must be a finite number of watts above 0"},
      {"power negative", v + "[Power] -100\n",
       "[Power] -100: the transmitter power must be a finite number of watts above 0"},
      // The file gives watts and ignores what follows the number: 1 kW would
      // be 1 W. A multiple of the watt is refused; the watt itself is read.
      {"power in kW", v + "[Power] 1 kW\n",
       "[Power] 1 kW: the power is read in watts, and kW would be taken as W; give it in watts "
       "(1 kW is 1000 W)"},
      {"power in MW", v + "[Power] 0.5MW  \n",
       "[Power] 0.5MW: the power is read in watts, and MW would be taken as W; give it in watts "
       "(1 kW is 1000 W)"},
      {"power in mW", v + "[Power] 500 mw\n",
       "[Power] 500 mw: the power is read in watts, and mw would be taken as W; give it in watts "
       "(1 kW is 1000 W)"},
      {"power empty", v + "[Power]\n",
       "[Power] with no value (read as 0): the transmitter power must be a finite number of "
       "watts above 0"},
      {"power overflows", v + "[Power] 1e999\n",
       "[Power] 1e999: the transmitter power must be a finite number of watts above 0"},
      // Minimum elevation angle: the hop counts of the longest path stay within
      // the report's three digits, the angle within its "%4.1f".
      {"min angle 90", v + "[MinAngle] 90\n",
       "[MinAngle] 90: the minimum elevation angle must be from -9.9 to 79.4 degrees"},
      {"min angle 79.5", v + "[MinAngle] 79.5\n",
       "[MinAngle] 79.5: the minimum elevation angle must be from -9.9 to 79.4 degrees"},
      {"min angle -10", v + "[MinAngle] -10\n",
       "[MinAngle] -10: the minimum elevation angle must be from -9.9 to 79.4 degrees"},
      {"min angle below -90", v + "[MinAngle] -91\n",
       "[MinAngle] -91: the minimum elevation angle must be from -9.9 to 79.4 degrees"},
      // Power: at most what the report's "%6.0f" prints.
      {"power 1 MW", v + "[Power] 1000000\n",
       "[Power] 1000000: the transmitter power must be below 999999.5 watts (the report prints "
       "at most 999999 W)"},
      {"power rounds to 7 digits", v + "[Power] 999999.5\n",
       "[Power] 999999.5: the transmitter power must be below 999999.5 watts (the report "
       "prints at most 999999 W)"},
      {"power 1e300", v + "[Power] 1e300\n",
       "[Power] 1e300: the transmitter power must be below 999999.5 watts (the report prints "
       "at most 999999 W)"},
      // Integer keys take whole numbers only.
      {"month 5e1", v + "[Month] 5e1\n", "[Month] 5e1: the month must be a whole number from 1 to 12"},
      {"month 1e999", v + "[Month] 1e999\n",
       "[Month] 1e999: the month must be a whole number from 1 to 12"},
      {"month 6.9", v + "[Month] 6.9\n", "[Month] 6.9: the month must be a whole number from 1 to 12"},
      // Hemisphere letters and locators.
      {"latitude marked W", v + "[Lat2] 40.71W\n",
       "[Lat2] 40.71W: a latitude is marked N or S, not W"},
      {"malformed locator", v + "[Locator2] FN3\n",
       "[Locator2] FN3: a locator must be 4, 6 or 8 characters: two field letters A to R, two "
       "digits, then optionally two subsquare letters A to X and two digits (JO01, IO91wm, "
       "FN31pr45)"},
      // 16-bit integers are refused, not wrapped.
      {"grid rows 70000", v + "[Nb-Lat] 70000\n",
       "[Nb-Lat] 70000: the number of grid rows must be a whole number from -32768 to 32767"},
      {"day -40000", v + "[Day] -40000\n",
       "[Day] -40000: the day must be a whole number from -32768 to 32767"},
      {"year 32768", v + "[Year] 32768\n",
       "[Year] 32768: the year must be a whole number from -32768 to 32767"},
      {"percent huge", v + "[Percent] 99999999999999999999\n",
       "[Percent] 99999999999999999999: the percentage of time must be a whole number from "
       "-32768 to 32767"},
      // Reals that are not finite.
      {"gain inf", v + "[Gain] inf\n", "[Gain] inf: the antenna gain must be from -99.9 to 100 dBi"},
      {"gain 101", v + "[Gain] 101\n", "[Gain] 101: the antenna gain must be from -99.9 to 100 dBi"},
      {"gain -100", v + "[Gain] -100\n",
       "[Gain] -100: the antenna gain must be from -99.9 to 100 dBi"},
      {"lat1 nan", v + "[Lat1] nan\n", "[Lat1] nan: a latitude must be from -90 to 90 degrees"},
      {"freq inf", v + "[Freq05] -inf\n",
       "[Freq05] -inf: a frequency must be a finite number of MHz, 0 or above"},
      {"freq negative", v + "[Freq02] -14.2\n",
       "[Freq02] -14.2: a frequency must be a finite number of MHz, 0 or above"},
      {"freq above 100", v + "[Freq02] 100.01\n",
       "[Freq02] 100.01: a frequency must be at most 100 MHz"},
      {"freq 1000", v + "[Freq11] 1000\n", "[Freq11] 1000: a frequency must be at most 100 MHz"},
      // Coordinates.
      {"lat1 91", v + "[Lat1] 91\n", "[Lat1] 91: a latitude must be from -90 to 90 degrees"},
      {"lat2 -90.5", v + "[Lat2] -90.5\n",
       "[Lat2] -90.5: a latitude must be from -90 to 90 degrees"},
      {"long1 180.01", v + "[Long1] 180.01\n",
       "[Long1] 180.01: a longitude must be from -180 to 180 degrees"},
      {"long2 -181", v + "[Long2] -181\n",
       "[Long2] -181: a longitude must be from -180 to 180 degrees"},
      // Solar activity.
      {"sunspot 400.5", v + "[SSN] 400.5\n", "[SSN] 400.5" + ssnRange},
      {"sunspot -10.5", v + "[SSN] -10.5\n",
       // -10.5 is a solar flux of 10.5: sunspot number -85.3 by the conversion
       // (4.525515e-06 x 10.5^3 + 1.797429 x 10.5 - 103.7767 - 0.003384356 x 10.5^2).
       "[SSN] -10.5 (solar flux 10.5, sunspot number -85.3)" + ssnRange},
      {"flux 57", v + "[SSN] -57\n", "[SSN] -57 (solar flux 57, sunspot number -11.5)" + ssnRange},
      {"flux 430", v + "[SSN] -430\n",
       "[SSN] -430 (solar flux 430, sunspot number 403.2)" + ssnRange},
      {"sunspot nan", v + "[SSN] nan\n", "[SSN] nan" + ssnRange},
      // Map mode needs a grid.
      {"map rows 0", map + "[Nb-Lat] 0\n",
       "[Nb-Lat] 0: in map mode the number of grid rows must be a whole number from 1 to 32767"},
      {"map columns -3", map + "[Nb-Long] -3\n",
       "[Nb-Long] -3: in map mode the number of grid columns must be a whole number from 1 to "
       "32767"},
      // Sites without a great-circle path.
      {"sites coincide", "[Month] 6\n[Power] 1000\n",
       "[Lat1] 0 [Long1] 0 and [Lat2] 0 [Long2] 0" + sites},
      {"sites 1 m apart", v + "[Lat2] 51.50001\n[Long2] -0.12\n",
       "[Lat1] 51.5 [Long1] -0.12 and [Lat2] 51.50001 [Long2] -0.12" + sites},
      {"sites antipodal", v + "[Lat2] -51.5\n[Long2] 179.88\n",
       "[Lat1] 51.5 [Long1] -0.12 and [Lat2] -51.5 [Long2] 179.88" + sites},
      {"same meridian as 180 and -180", v + "[Lat1] 0\n[Long1] 180\n[Lat2] 0\n[Long2] -180\n",
       "[Lat1] 0 [Long1] 180 and [Lat2] 0 [Long2] -180" + sites},
      {"site 2 moved onto site 1 at the pole", v + "[Lat1] 89.99\n[Long1] 5\n[Lat2] 90\n[Long2] 5\n",
       "[Lat1] 89.99 [Long1] 5 and [Lat2] 90 [Long2] 5 (site 2 at a pole is taken 0.01 degree "
       "from it)" + sites},
      // Antennas: a type or ground of the names; heights and beams in range.
      {"antenna unknown", v + "[TXAntenna] rhombic\n",
       "[TXAntenna] rhombic: an antenna must be one of isotropic, dipole, inverted-v, vertical "
       "or yagi3"},
      {"antenna pattern is no name", v + "[RXAntenna] pattern\n",
       "[RXAntenna] pattern: an antenna must be one of isotropic, dipole, inverted-v, vertical "
       "or yagi3"},
      {"antenna empty", v + "[RXAntenna]\n",
       "[RXAntenna] with no value (read as 0): no name; an antenna must be one of isotropic, "
       "dipole, inverted-v, vertical or yagi3"},
      {"ground unknown", v + "[Ground] perfect\n",
       "[Ground] perfect: the ground must be one of average, poor, good or sea"},
      {"height 0", v + "[TXAntenna] dipole\n[TXHeight] 0\n",
       "[TXHeight] 0: an antenna height must be above 0 and at most 300 m"},
      {"height 301", v + "[RXAntenna] yagi3\n[RXHeight] 301\n",
       "[RXHeight] 301: an antenna height must be above 0 and at most 300 m"},
      {"height nan", v + "[TXHeight] nan\n",
       "[TXHeight] nan: an antenna height must be above 0 and at most 300 m"},
      {"beam 360.5", v + "[TXBeam] 360.5\n",
       "[TXBeam] 360.5: a beam bearing must be from 0 to 360 degrees clockwise from north"},
      {"beam negative", v + "[RXBeam] -10\n",
       "[RXBeam] -10: a beam bearing must be from 0 to 360 degrees clockwise from north"},
      // The method: one of its names, in any case.
      {"method not a name", v + "[Method] p533\n",
       "[Method] p533: the method must be defined, ccir or ccir-p533"},
      {"method without a value", v + "[Method]\n",
       "[Method] with no value (read as 0): no name; the method must be defined, ccir or "
       "ccir-p533"},
      // The first problem in key order is the one reported.
      {"first of several", "[Freq01] -1\n[Power] 0\n[Month] 13\n",
       "[Month] 13: the month must be a whole number from 1 to 12"},
  };
}

TEST(CircuitRefusal, EachCaseNamesKeyValueAndRangeAndKeepsTheOutput) {
  const auto dir = makeScratchDirWithCoefficients("refusal");
  for (const RefusalCase& c : refusalCases()) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "circuit.txt", c.circuit);
    writeFile(dir / "out.txt", kEarlierOutput);
    const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
    EXPECT_EQ(r.exitStatus, kExitRefused);
    EXPECT_EQ(r.standardError, "\ncircuit.txt: " + c.problem + "\n");
    EXPECT_EQ(r.standardOutput, "");
    EXPECT_EQ(readFile(dir / "out.txt"), kEarlierOutput);
  }
  // A refused circuit creates no output file either.
  writeFile(dir / "circuit.txt", "[Month] 13\n");
  EXPECT_EQ(runIonhopIn(dir, {"circuit.txt", "new.txt"}).exitStatus, kExitRefused);
  EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
  std::filesystem::remove_all(dir);
}

// Circuits at the edges of the accepted ranges, and values that need no
// refusal: each gives a complete output and exit status 0.
TEST(CircuitRefusal, EdgesOfTheAcceptedRangesPredict) {
  const auto dir = makeScratchDirWithCoefficients("accepted");
  const std::string v = kValidCircuit;
  struct Case {
    const char* name;
    std::string circuit;
  } cases[] = {
      {"sunspot 400", v + "[SSN] 400\n"},
      {"flux 58.1", v + "[SSN] -58.1\n"},       // sunspot number -9.9
      {"flux 427", v + "[SSN] -427\n"},         // sunspot number 399.0
      {"min angle 79.4 on the longest path",
       v + "[MinAngle] 79.4\n[Lat2] 51.50018\n[Long2] -0.12\n"},
      {"min angle -9.9", v + "[MinAngle] -9.9\n"},
      {"frequency 100", v + "[Freq03] 100\n"},
      {"power just below what prints in six digits", v + "[Power] 999999.4\n"},
      {"grid counts unused in Normal mode", v + "[Nb-Lat] 0\n[Nb-Long] -5\n"},
      {"0 MHz below the highest frequency", v + "[Freq03] 0\n[Freq04] 21\n"},
      {"antennas at both ends, any case", v + "[TXAntenna] Inverted-V\n[TXHeight] 300\n"
                                              "[TXBeam] 360\n[RXAntenna] YAGI3\n[RXHeight] 1e-3\n"
                                              "[RXBeam] 0\n[Ground] Sea\n"},
      {"sites 20 m apart", v + "[Lat2] 51.50018\n[Long2] -0.12\n"},
      {"site 1 at the pole, site 2 at the other", v + "[Lat1] 90\n[Lat2] -90\n"},
      {"names unchecked", v + "[Percent] 10\n[TXName] " + std::string(40, 'T') + "\n"},
      {"gain at its lower bound", v + "[Gain] -99.9\n"},
      {"gain at its upper bound", v + "[Gain] 100\n"},
      {"hemisphere letters", v + "[Lat2] 40.71 N\n[Long2] 74.01 W\n"},
      {"locators", v + "[Locator1] IO91wm\n[Locator2] FN20xr\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "circuit.txt", c.circuit);
    writeFile(dir / "out.txt", kEarlierOutput);
    const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.standardError;
    EXPECT_EQ(r.standardError, "\n");
    const std::string out = readFile(dir / "out.txt");
    EXPECT_EQ(out.rfind("Ionhop v0.3", 0), 0u);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    EXPECT_EQ(out.find("inf"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// Normal mode makes its one prediction whatever the grid counts say: the
// output is the same bytes as without grid keys.
TEST(CircuitRefusal, GridCountsDoNotChangeANormalPrediction) {
  const auto dir = makeScratchDirWithCoefficients("normal-grid");
  writeFile(dir / "circuit.txt", kValidCircuit);
  ASSERT_EQ(runIonhopIn(dir, {"circuit.txt", "out.txt"}).exitStatus, 0);
  const std::string withoutGrid = readFile(dir / "out.txt");
  // Banner, then four sections of 24 hourly rows each.
  ASSERT_EQ(std::count(withoutGrid.begin(), withoutGrid.end(), '\f'), 3);

  for (const char* grid : {"[Nb-Lat] 0\n", "[Nb-Long] 0\n", "[Nb-Lat] -32768\n[Nb-Long] -1\n",
                           "[Nb-Lat] 32767\n[Nb-Long] 32767\n", "[Nb-Lat] 5\n"}) {
    SCOPED_TRACE(grid);
    writeFile(dir / "circuit.txt", kValidCircuit + grid);
    const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.standardError, "\n");
    EXPECT_TRUE(readFile(dir / "out.txt") == withoutGrid);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
