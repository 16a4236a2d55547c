#include "driver/CircuitFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "driver/CircuitReader.h"
#include "geometry/PathAndHops.h"
#include "driver/CircuitCheck.h"
#include "ionhop/CircuitKeys.h"
#include "ionhop/CircuitReader.h"
#include "state/Constants.h"
#include "state/PassState.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

// The circuit as read from a text, lines and pieces as in a file.
CircuitInput inputOf(const std::string& text) {
  CircuitInput input;
  CircuitReadings readings;
  EXPECT_TRUE(applyCircuitText(text, input, readings));
  return input;
}

const std::string& kValid = testing::kAcceptedCircuit;

TEST(CircuitLine, IntegerKeys) {
  struct Case {
    const char* line;
    int day;
  } cases[] = {
      {"[Day]15\n", 15},
      {"[Day]   15 (comment)\n", 15},
      {"note] [Day] 15\n", 0},   // value after the first ']' of the line: " [Day] 15"
      {"[Day] -3\n", -3},
      {"[Day] +7x\n", 7},
      {"[Day] abc\n", 0},        // no digits
      {"[day] 15\n", 0},         // keys are case-sensitive
      {"[Day]\n", 0},
      {"[Day] 6.0\n", 6},        // a fraction of 0 is the same whole number
  };
  for (const auto& c : cases) EXPECT_EQ(inputOf(c.line).day, c.day) << c.line;
}

TEST(CircuitLine, RealKeysAndSeveralKeysInOneLine) {
  const CircuitInput c = inputOf(
      "[Freq01] 7.05 [Freq02] 14.1\n"
      "[Lat1] -33.9e0 remark\n"
      "[Long1] x\n"
      "[SSN] -150\n"
      "[Power]1.5e3\n");
  EXPECT_EQ(c.givenFreqMhz[0], 7.05);
  EXPECT_EQ(c.givenFreqMhz[1], 7.05);  // both keys take the value after the first ']'
  EXPECT_EQ(c.lat1, -33.9);
  EXPECT_EQ(c.long1, 0.0);        // unreadable number stores 0
  EXPECT_EQ(c.ssnOrMinusFlux, -150.0);
  EXPECT_EQ(c.powerW, 1500.0);    // watts as read
}

TEST(CircuitLine, LastOccurrenceWins) {
  EXPECT_EQ(inputOf("[Month] 3\n[Month] 11\n").month, 11);
}

TEST(CircuitLine, TextValues) {
  struct Case {
    const char* line;
    std::string outputMode;
  } cases[] = {
      {"[Output] Map\n", "Map"},
      {"[Output] map\n", "map"},
      {"[Output] Map \n", "Map "},   // trailing blanks belong to the value
      {"[Output]\n", ""},
      {"[Output]\t \tNormal\n", "Normal"},
      {"[Output] Map", "Map"},       // no newline at all
      {"[Output] 01234567890123456789012345\n", "0123456789012345678"},  // cut to 19
  };
  for (const auto& c : cases) EXPECT_EQ(inputOf(c.line).outputMode, c.outputMode) << c.line;

  EXPECT_EQ(inputOf("[RXName] \t Station A\n").rxName, "Station A");
  EXPECT_EQ(inputOf("[TXName] A very long station name beyond the field\n").txName,
            "A very long station name");  // 24 characters
}

// A name is cut to 24 bytes, but never inside a UTF-8 character: the
// character the cut would split goes whole.
TEST(CircuitLine, NamesCutAtACharacterBoundary) {
  const std::string e = "\xC3\xA9";              // e acute, 2 bytes
  const std::string euro = "\xE2\x82\xAC";       // euro sign, 3 bytes
  const std::string clef = "\xF0\x9D\x84\x9E";   // musical G clef, 4 bytes
  struct Case {
    std::string name;
    std::string kept;
  } cases[] = {
      {std::string(23, 'a') + e + "z", std::string(23, 'a')},          // 2-byte at 23..24
      {std::string(22, 'a') + e + "z", std::string(22, 'a') + e},      // ends on byte 24
      {std::string(22, 'a') + euro + "z", std::string(22, 'a')},       // 3-byte at 22..24
      {std::string(21, 'a') + clef + "z", std::string(21, 'a')},       // 4-byte at 21..24
      {std::string(20, 'a') + clef + "z", std::string(20, 'a') + clef},
      {std::string(8, 'a') + euro + euro + euro + euro + euro + euro,  // 8 + 5 x 3 + 1 of 6th
       std::string(8, 'a') + euro + euro + euro + euro + euro},
      // Not UTF-8 (continuation bytes alone): at most 3 bytes are given up.
      {std::string(30, '\x80'), std::string(21, '\x80')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inputOf("[TXName] " + c.name + "\n").txName, c.kept) << c.name;
    EXPECT_EQ(inputOf("[RXName] " + c.name + "\n").rxName, c.kept) << c.name;
  }
}

TEST(CircuitLine, DefaultsWithoutKeys) {
  const CircuitInput c = inputOf("just a comment\n\n");
  EXPECT_EQ(c.month, 0);
  EXPECT_EQ(c.signalUnits, "Y");
  EXPECT_EQ(c.outputMode, "Normal");
  EXPECT_EQ(c.gridLatCount, 1);
  EXPECT_EQ(c.gridLongCount, 1);
}

TEST(CircuitReader, LineEndsAndPieces) {
  // 67 characters of comment, then an 11-character key and value: 78 characters.
  const std::string longLine = std::string(67, 'x') + "[Output]Map";
  ASSERT_EQ(longLine.size(), 78u);
  // The CR of a CR LF end is dropped before the 79-character cut.
  EXPECT_EQ(inputOf(longLine + "\r\n").outputMode, "Map");
  EXPECT_EQ(inputOf(longLine + "\n").outputMode, "Map");
  EXPECT_EQ(inputOf("[Output] Map\r\n[Month] 4\r\n").outputMode, "Map");

  // A last line without a newline is still applied.
  EXPECT_EQ(inputOf("[Year] 2026\n[Month] 9").month, 9);

  // A longer line is read in pieces of 79: the key is cut off from its value.
  const std::string split = std::string(75, 'x') + "[Day] 15\n[Year] 1999\n";
  const CircuitInput c = inputOf(split);
  EXPECT_EQ(c.day, 0);
  EXPECT_EQ(c.year, 1999);
  // ... and a key wholly inside the second piece still counts.
  EXPECT_EQ(inputOf(std::string(79, 'x') + "[Day] 21\n").day, 21);
}

// Old Mac files end their lines with a lone CR: each is a line end, so the
// file reads as the same file with LF ends would.
TEST(CircuitReader, LoneCarriageReturnEndsALine) {
  const std::string lf = testing::kAcceptedCircuit + "[TXName] London\n[Output] Normal\n";
  std::string cr = lf;
  for (char& ch : cr)
    if (ch == '\n') ch = '\r';
  const CircuitReading fromLf = readCircuitText(lf);
  const CircuitReading fromCr = readCircuitText(cr);
  ASSERT_TRUE(fromCr.accepted()) << fromCr.problem;
  EXPECT_EQ(fromCr.input.month, 6);
  EXPECT_EQ(fromCr.input.powerW, 1000.0);
  EXPECT_EQ(fromCr.input.long2, -74.01);
  EXPECT_EQ(fromCr.input.givenFreqMhz[1], 14.2);
  EXPECT_EQ(fromCr.input.txName, "London");  // the CR is not part of the name
  EXPECT_EQ(fromCr.input.outputMode, "Normal");
  EXPECT_TRUE(fromCr.warnings.empty());
  EXPECT_EQ(fromCr.input.lat2, fromLf.input.lat2);
  // CR CR is two line ends; a CR at the very end ends the last line.
  EXPECT_EQ(inputOf("[Month] 4\r\r[Year] 1999\r").year, 1999);
  EXPECT_EQ(inputOf("[Output] Map\r").outputMode, "Map");
  // Mixed ends in one file.
  const CircuitInput mixed = inputOf("[Month] 4\r[Year] 1999\r\n[Day] 3\n[Nb-Lat] 7\r");
  EXPECT_EQ(mixed.month, 4);
  EXPECT_EQ(mixed.year, 1999);
  EXPECT_EQ(mixed.day, 3);
  EXPECT_EQ(mixed.gridLatCount, 7);
}

// A hemisphere letter (or word) after a coordinate gives its sign.
TEST(CircuitReader, HemisphereLetters) {
  struct Case {
    const char* lines;
    double lat1, long1;
  } cases[] = {
      {"[Lat1] 51.5N\n[Long1] 0.12W\n", 51.5, -0.12},
      {"[Lat1] 33.9 S\n[Long1] 18.4 E\n", -33.9, 18.4},
      {"[Lat1] 33.9\ts\n[Long1] 74.01w\n", -33.9, -74.01},
      {"[Lat1] 33.9 South\n[Long1] 74.01 west\n", -33.9, -74.01},
      {"[Lat1] 40.71 n (New York)\n[Long1] 74.01W remark\n", 40.71, -74.01},
      // A word that only begins with the letter is not a hemisphere.
      {"[Lat1] 10 Sydney\n[Long1] 20 Waypoint\n", 10.0, 20.0},
  };
  for (const auto& c : cases) {
    const CircuitInput in = inputOf(c.lines);
    EXPECT_EQ(in.lat1, c.lat1) << c.lines;
    EXPECT_EQ(in.long1, c.long1) << c.lines;
  }
  // Site 2 the same way.
  const CircuitInput two = inputOf("[Lat2] 33.9 S\n[Long2] 151.2E\n");
  EXPECT_EQ(two.lat2, -33.9);
  EXPECT_EQ(two.long2, 151.2);

  // A letter that does not fit the key, or a sign and a letter, is refused.
  struct Refusal {
    const char* line;
    std::string problem;
  } refusals[] = {
      {"[Lat1] 51.5W\n", "[Lat1] 51.5W: a latitude is marked N or S, not W"},
      {"[Long2] 74.01 N\n", "[Long2] 74.01 N: a longitude is marked E or W, not N"},
      {"[Lat2] -33.9 S\n",
       "[Lat2] -33.9 S: a coordinate takes either a sign or a hemisphere letter, not both"},
      {"[Long1] +0.12 east\n",
       "[Long1] +0.12 east: a coordinate takes either a sign or a hemisphere letter, not both"},
  };
  for (const auto& r : refusals) {
    const CircuitReading reading = readCircuitText(kValid + r.line);
    EXPECT_EQ(reading.status, CircuitReadStatus::kRefused) << r.line;
    EXPECT_EQ(reading.problem, r.problem);
  }
}

// Text after a number is ignored with one warning naming the key, the
// ignored text and the value read.
TEST(CircuitReader, WarningsForIgnoredText) {
  struct Case {
    const char* line;
    std::vector<std::string> warnings;
  } cases[] = {
      {"[Power] 100 watts\n",
       {"[Power] 100 watts: the text \"watts\" after the number is ignored; read as 100 W"}},
      {"[Power] 1 kWh\n",
       {"[Power] 1 kWh: the text \"kWh\" after the number is ignored; read as 1 W"}},
      {"[Freq02] 14.2Mc/s\n",
       {"[Freq02] 14.2Mc/s: the text \"Mc/s\" after the number is ignored; read as 14.2 MHz"}},
      {"[Long2] 74.01W New York\n",
       {"[Long2] 74.01W New York: the text \"New York\" after the number is ignored; read as "
        "-74.01 degrees"}},
      {"[Gain] abc\n", {"[Gain] \"abc\": no number; read as 0 dBi"}},
      {"[Day] 12th\n", {"[Day] 12th: the text \"th\" after the number is ignored; read as 12"}},
      {"[Locator2] FN20xr  NYC\n",
       {"[Locator2] FN20xr  NYC: the text \"NYC\" after the locator is ignored"}},
      {"[Percent] 37\n",
       {"[Percent] 37: computed as 90 percent of the time (the model holds 10, 50 and 90; any "
        "other value is taken as 90)"}},
      // Two keys warn in key order, whatever the order of the lines.
      {"[Percent] 0\n[Day] 1 x\n",
       {"[Day] 1 x: the text \"x\" after the number is ignored; read as 1",
        "[Percent] 0: computed as 90 percent of the time (the model holds 10, 50 and 90; any "
        "other value is taken as 90)"}},
      // No warning: blanks after a value, the three defined percentages, a later
      // line that replaces a warned one.
      {"[Power] 100   \t\n[Percent] 10\n", {}},
      {"[Percent] 50\n", {}},
      {"[Percent] 90\n", {}},
      {"[Power] 5 watts\n[Power] 5000\n", {}},
      // The key's own unit after the number.
      {"[Power] 100 W\n[Freq01] 7.1 MHz\n[Gain] 2 dBi\n[MinAngle] 3 degrees\n", {}},
      {"[Lat2] 40.71 degrees N\n",
       {"[Lat2] 40.71 degrees N: the text \"degrees N\" after the number is ignored; read as "
        "40.71 degrees"}},
  };
  for (const auto& c : cases) {
    const CircuitReading r = readCircuitText(kValid + c.line);
    ASSERT_TRUE(r.accepted()) << c.line << r.problem;
    EXPECT_EQ(r.warnings, c.warnings) << c.line;
  }
}

// A missing [Percent] is its default 0, computed as 90 as a given 0 is, and
// warned of in the same words; a missing [SSN] is sunspot number 0, warned of.
TEST(CircuitReader, WarningsForMissingPercentAndSunspotNumber) {
  const std::string sites =
      "[Month] 6\n[Power] 1000\n[Lat1] 51.5\n[Long1] -0.12\n[Lat2] 40.71\n[Long2] -74.01\n";
  const std::string percentAs90 =
      ": computed as 90 percent of the time (the model holds 10, 50 and 90; any other value is "
      "taken as 90)";
  const std::string ssn0 =
      "no [SSN] line (default 0): computed for sunspot number 0 (solar flux 63.7); give the "
      "month's sunspot number, or minus its solar flux";
  struct Case {
    std::string lines;
    std::vector<std::string> warnings;
  } cases[] = {
      {"", {ssn0, "no [Percent] line (default 0)" + percentAs90}},
      {"[Percent] 0\n", {ssn0, "[Percent] 0" + percentAs90}},
      {"[SSN] 0\n", {"no [Percent] line (default 0)" + percentAs90}},
      {"[SSN] -70\n[Percent] 50\n", {}},
      {"[SSN] 120\n[Percent] 10\n", {}},
  };
  for (const Case& c : cases) {
    const CircuitReading r = readCircuitText(sites + c.lines);
    ASSERT_TRUE(r.accepted()) << c.lines << r.problem;
    EXPECT_EQ(r.warnings, c.warnings) << c.lines;
  }
}

// Centres of Maidenhead squares, worked by hand: field letters 20 x 10
// degrees from 180 W / 90 S, square digits 2 x 1, subsquare letters 5' x 2.5',
// extended digits 30" x 15"; the centre adds half the last square.
TEST(CircuitReader, Locators) {
  struct Case {
    const char* locator;
    double latDeg, longDeg;
  } cases[] = {
      // J = 9: -180 + 180 = 0; O = 14: -90 + 140 = 50; square 0, 1: 0 E, 51 N; centre + 1, + 0.5.
      {"JO01", 51.5, 1.0},
      // I = 8: -20; O: 50; 9, 1: -2, 51; w = 22: -2 + 22/12; m = 12: 51 + 12/24;
      // centre + 1/24, + 1/48.
      {"IO91wm", 51.5 + 1.0 / 48.0, -2.0 + 22.0 / 12.0 + 1.0 / 24.0},
      {"io91WM", 51.5 + 1.0 / 48.0, -2.0 + 22.0 / 12.0 + 1.0 / 24.0},  // either case
      // F = 5: -80; N = 13: 40; 3, 1: -74, 41; p = 15: -74 + 15/12; r = 17: 41 + 17/24;
      // 4, 5: + 4/120, + 5/240; centre + 1/240, + 1/480.
      {"FN31pr45", 41.0 + 17.0 / 24.0 + 5.0 / 240.0 + 1.0 / 480.0,
       -74.0 + 15.0 / 12.0 + 4.0 / 120.0 + 1.0 / 240.0},
      // The corners of the grid: AA00 at 180 W 90 S, RR99xx at 180 E 90 N.
      {"AA00", -89.5, -179.0},
      {"RR99xx", 90.0 - 1.0 / 48.0, 180.0 - 1.0 / 24.0},
  };
  for (const auto& c : cases) {
    double lat = 0.0, lon = 0.0;
    ASSERT_TRUE(locatorToDegrees(c.locator, lat, lon)) << c.locator;
    EXPECT_NEAR(lat, c.latDeg, 1e-12) << c.locator;
    EXPECT_NEAR(lon, c.longDeg, 1e-12) << c.locator;
  }
  for (const char* bad : {"", "J", "JO0", "JO01w", "JO01wm4", "SO01", "JS01", "JOA1", "JO0A",
                          "JO01ym", "JO01wy", "JO01wmA5", "JO01wm5A", "JO01wm456", "J O01"}) {
    double lat = 0.0, lon = 0.0;
    EXPECT_FALSE(locatorToDegrees(bad, lat, lon)) << bad;
  }

  // In a circuit: the locator sets both coordinates of its site; the last line wins.
  const CircuitReading r =
      readCircuitText("[Month] 6\n[Power] 100\n[Locator1] IO91wm\n[Locator2] FN31pr45\n");
  ASSERT_TRUE(r.accepted()) << r.problem;
  EXPECT_NEAR(r.circuit.lat1, 51.5 + 1.0 / 48.0, 1e-12);
  EXPECT_NEAR(r.circuit.long2, -74.0 + 15.0 / 12.0 + 4.0 / 120.0 + 1.0 / 240.0, 1e-12);
  EXPECT_EQ(inputOf("[Locator1] JO01\n[Lat1] 10\n").lat1, 10.0);
  EXPECT_EQ(inputOf("[Locator1] JO01\n[Lat1] 10\n").long1, 1.0);
  EXPECT_EQ(inputOf("[Lat1] 10\n[Locator1] JO01\n").lat1, 51.5);

  const std::string accepted =
      ": a locator must be 4, 6 or 8 characters: two field letters A to R, two digits, then "
      "optionally two subsquare letters A to X and two digits (JO01, IO91wm, FN31pr45)";
  struct Refusal {
    const char* line;
    std::string problem;
  } refusals[] = {
      {"[Locator1] JO0\n", "[Locator1] JO0" + accepted},
      {"[Locator2] ZZ99\n", "[Locator2] ZZ99" + accepted},
      {"[Locator2]\n", "[Locator2] with no value" + accepted},
      // The first problem in key order: the month before the locator of site 1.
      {"[Locator1] X\n[Month] 13\n", "[Month] 13: the month must be a whole number from 1 to 12"},
  };
  for (const auto& c : refusals) {
    const CircuitReading reading = readCircuitText(kValid + c.line);
    EXPECT_EQ(reading.status, CircuitReadStatus::kRefused) << c.line;
    EXPECT_EQ(reading.problem, c.problem);
  }
  // The sites message names a locator that set a site.
  const CircuitReading same = readCircuitText("[Month] 6\n[Power] 100\n[Locator1] JO01\n"
                                              "[Locator2] JO01\n");
  EXPECT_EQ(same.problem,
            "[Locator1] JO01 and [Locator2] JO01: the two sites must be at least 10 m apart and "
            "at least 10 m from each other's antipode");
}

// An integer key takes a whole number; a fraction or an exponent that
// changes the value is refused with the key's usual message.
TEST(CircuitReader, IntegerForms) {
  const std::string month = ": the month must be a whole number from 1 to 12";
  const std::string day = ": the day must be a whole number from -32768 to 32767";
  struct Case {
    const char* line;
    std::string problem;  // empty: accepted
  } cases[] = {
      {"[Month] 1e999\n", "[Month] 1e999" + month},
      {"[Month] 5e1\n", "[Month] 5e1" + month},
      {"[Month] 6.9\n", "[Month] 6.9" + month},
      {"[Month] 0x6\n", "[Month] 0x6" + month},
      {"[Month] 6.0\n", ""},
      {"[Month] 6e0\n", ""},
      {"[Day] inf\n", "[Day] inf" + day},
      {"[Day] nan\n", "[Day] nan" + day},
      {"[Day] -2.5\n", "[Day] -2.5" + day},
      {"[Nb-Lat] 1e3\n",
       "[Nb-Lat] 1e3: the number of grid rows must be a whole number from -32768 to 32767"},
      {"[Percent] 50.5\n",
       "[Percent] 50.5: the percentage of time must be a whole number from -32768 to 32767"},
  };
  for (const auto& c : cases) {
    const CircuitReading r = readCircuitText(kValid + c.line);
    if (c.problem.empty()) {
      EXPECT_TRUE(r.accepted()) << c.line << r.problem;
      EXPECT_EQ(r.input.month, 6);
    } else {
      EXPECT_EQ(r.status, CircuitReadStatus::kRefused) << c.line;
      EXPECT_EQ(r.problem, c.problem);
    }
  }
}

// readCircuitKeys gives the words a file gives for the same values.
TEST(CircuitReader, KeysGiveTheMessagesOfAFile) {
  const std::vector<std::pair<std::string, std::string>> base = {
      {"month", "6"}, {"power", "1000"}, {"lat1", "51.5"},  {"long1", "-0.12"},
      {"lat2", "40.71"}, {"long2", "-74.01"}, {"freq01", "7.1"}, {"freq02", "14.2"}};
  const std::string baseText =
      "[Month]6\n[Power]1000\n[Lat1]51.5\n[Long1]-0.12\n[Lat2]40.71\n[Long2]-74.01\n"
      "[Freq01]7.1\n[Freq02]14.2\n";
  const std::pair<std::string, std::string> cases[] = {
      {"month", "13"},       {"month", "June"},      {"day", "5e1"},
      {"ssn", "-430"},       {"power", "1 kW"},      {"power", "2e6"},
      {"gain", "-100"},      {"percent", "37"},      {"minangle", "80"},
      {"output", "Map"},     {"nb-lat", "0"},        {"freq05", "-inf"},
      {"freq11", "101"},     {"lat2", "51.5W"},      {"locator1", "JO0"},
      {"locator2", "IO91wm"}, {"lat1", "40.71"},     {"s-signal", "N"},
      {"txname", "London"},  {"rxname", "New York"},  {"txantenna", "dish"},
      {"rxantenna", "Vertical"}, {"txheight", "0"},  {"rxheight", "12 m"},
      {"txbeam", "400"},     {"rxbeam", "45"},       {"ground", "wet"},
  };
  for (const auto& [key, value] : cases) {
    auto pairs = base;
    pairs.emplace_back(key, value);
    CircuitKeyId id{};
    ASSERT_TRUE(circuitKeyOfName(key, id)) << key;
    const CircuitReading fromKeys = readCircuitKeys(pairs);
    const CircuitReading fromText =
        readCircuitText(baseText + circuitKeyText(id) + value + "\n");
    EXPECT_EQ(fromKeys.status, fromText.status) << key << " " << value;
    EXPECT_EQ(fromKeys.problem, fromText.problem) << key << " " << value;
    EXPECT_EQ(fromKeys.refusal.key, fromText.refusal.key) << key << " " << value;
    EXPECT_EQ(fromKeys.refusal.value, fromText.refusal.value) << key << " " << value;
    EXPECT_EQ(fromKeys.refusal.accepted, fromText.refusal.accepted) << key << " " << value;
    EXPECT_EQ(fromKeys.warnings, fromText.warnings) << key << " " << value;
  }
  // The refusals above that are the file's own words.
  const CircuitReading month = readCircuitKeys({{"month", "13"}});
  EXPECT_EQ(month.problem, "[Month] 13: the month must be a whole number from 1 to 12");
  EXPECT_EQ(month.refusal.key, "[Month]");

  // An unknown key names itself and lists every accepted key.
  const CircuitReading unknown = readCircuitKeys({{"month", "6"}, {"Month", "6"}});
  EXPECT_EQ(unknown.status, CircuitReadStatus::kRefused);
  std::string list;
  for (const std::string& name : circuitKeyNames()) list += (list.empty() ? "" : ", ") + name;
  EXPECT_EQ(unknown.problem, "unknown key \"Month\": the accepted keys are " + list);
  EXPECT_EQ(circuitKeyNames().size(), kCircuitKeyCount);
  EXPECT_EQ(circuitKeyNames().front(), "day");
  EXPECT_NE(list.find("locator2, power"), std::string::npos) << list;
  // A value cannot smuggle a second line in.
  const CircuitReading twoLines = readCircuitKeys({{"month", "6\n[Power] 5"}});
  EXPECT_EQ(twoLines.status, CircuitReadStatus::kRefused);
  EXPECT_EQ(twoLines.problem, "[Month]: a value must be one line, without a line end");
}

// A refusal in parts: the key, its name, the value as the message shows it
// and what is accepted; the message is those parts in the file's words, so
// that a front end builds its answer without reading the message again.
TEST(CircuitReader, RefusalsInParts) {
  struct Case {
    std::string lines;  // after the accepted circuit
    std::string key, name, value, accepted, message;
  };
  const std::string power = "the transmitter power must be a finite number of watts above 0";
  const Case cases[] = {
      {"[Month] 13\n", "[Month]", "month", "13",
       "the month must be a whole number from 1 to 12",
       "[Month] 13: the month must be a whole number from 1 to 12"},
      {"[Power] 0\n", "[Power]", "power", "0", power, "[Power] 0: " + power},
      // A value that holds ": " itself stays whole.
      {"[Power] abc: d\n", "[Power]", "power", "\"abc: d\" (no number, read as 0)", power,
       "[Power] \"abc: d\" (no number, read as 0): " + power},
      {"[Nb-Long] 70000\n", "[Nb-Long]", "nb-long", "70000",
       "the number of grid columns must be a whole number from -32768 to 32767",
       "[Nb-Long] 70000: the number of grid columns must be a whole number from -32768 to "
       "32767"},
      {"[Lat1] 51E\n", "[Lat1]", "lat1", "51E", "a latitude is marked N or S, not E",
       "[Lat1] 51E: a latitude is marked N or S, not E"},
      // The two sites: no one key.
      {"[Lat2] 51.5\n[Long2] -0.12\n", "", "", "[Lat1] 51.5 [Long1] -0.12 and [Lat2] 51.5 "
       "[Long2] -0.12",
       "the two sites must be at least 10 m apart and at least 10 m from each other's antipode",
       "[Lat1] 51.5 [Long1] -0.12 and [Lat2] 51.5 [Long2] -0.12: the two sites must be at "
       "least 10 m apart and at least 10 m from each other's antipode"},
  };
  for (const Case& c : cases) {
    const CircuitReading r = readCircuitText(kValid + c.lines);
    ASSERT_EQ(r.status, CircuitReadStatus::kRefused) << c.lines;
    EXPECT_EQ(r.problem, c.message);
    EXPECT_EQ(r.refusal.key, c.key) << c.lines;
    EXPECT_EQ(r.refusal.name, c.name) << c.lines;
    EXPECT_EQ(r.refusal.value, c.value) << c.lines;
    EXPECT_EQ(r.refusal.accepted, c.accepted) << c.lines;
    EXPECT_FALSE(r.refusal.unknownKey) << c.lines;
  }
  // No [Power] line: the default, as the message tells it.
  const CircuitReading noPower = readCircuitKeys({{"month", "6"}});
  EXPECT_EQ(noPower.refusal.value, "no [Power] line (default 0)");
  EXPECT_EQ(noPower.problem, "no [Power] line (default 0): " + power);

  std::string names;
  for (const std::string& n : circuitKeyNames()) names += (names.empty() ? "" : ", ") + n;
  // An unknown key is refused before any value is looked at, even one
  // given earlier with a line end in it.
  for (const auto& pairs : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"bogus", "7"}}, {{"month", "1\n2"}, {"bogus", "7"}}}) {
    const CircuitReading unknown = readCircuitKeys(pairs);
    EXPECT_TRUE(unknown.refusal.unknownKey);
    EXPECT_EQ(unknown.refusal.key, "bogus");
    EXPECT_EQ(unknown.refusal.name, "");
    EXPECT_EQ(unknown.refusal.value, "7");
    EXPECT_EQ(unknown.refusal.accepted, names);
    EXPECT_EQ(unknown.problem, "unknown key \"bogus\": the accepted keys are " + names);
  }
  const CircuitReading lineEnd = readCircuitKeys({{"month", "1\n2"}});
  EXPECT_FALSE(lineEnd.refusal.unknownKey);
  EXPECT_EQ(lineEnd.refusal.key, "[Month]");
  EXPECT_EQ(lineEnd.refusal.name, "month");
  EXPECT_EQ(lineEnd.refusal.accepted, "a value must be one line, without a line end");
  EXPECT_EQ(lineEnd.problem, "[Month]: a value must be one line, without a line end");
}

// The one table of keys: every key the reader takes, in the listing's order,
// and the value of each as text that reads back to the same bits.
TEST(CircuitKeyTable, ListsEveryKeyAndGivesValuesBack) {
  const std::vector<CircuitKey>& keys = circuitKeys();
  ASSERT_EQ(keys.size(), kCircuitKeyCount);
  std::vector<std::string> names;
  for (const CircuitKey& key : keys) names.push_back(key.name);
  EXPECT_EQ(names, circuitKeyNames());
  EXPECT_EQ(names.front(), "day");
  EXPECT_EQ(names[30], "freq11");
  EXPECT_EQ(names.back(), "rxgain");
  struct Row {
    std::string name, fileKey;
    CircuitKeyKind kind;
    std::string unit, asReadJson;
    int frequencyIndex;
  };
  const Row rows[] = {
      {"ssn", "[SSN]", CircuitKeyKind::kNumber, "", "ssnOrMinusFlux", -1},
      {"long1", "[Long1]", CircuitKeyKind::kLongitude, "degrees", "site1.longDeg", -1},
      {"locator2", "[Locator2]", CircuitKeyKind::kLocator, "", "", -1},
      {"nb-lat", "[Nb-Lat]", CircuitKeyKind::kWholeNumber, "", "grid.rows", -1},
      {"rxname", "[RXName]", CircuitKeyKind::kText, "", "rxName", -1},
      {"freq03", "[Freq03]", CircuitKeyKind::kFrequency, "MHz", "frequenciesMhz[]", 2},
      {"txantenna", "[TXAntenna]", CircuitKeyKind::kChoice, "", "", -1},
      {"rxheight", "[RXHeight]", CircuitKeyKind::kNumber, "m", "", -1},
      {"txbeam", "[TXBeam]", CircuitKeyKind::kNumber, "degrees", "", -1},
      {"method", "[Method]", CircuitKeyKind::kChoice, "", "", -1},
  };
  for (const Row& row : rows) {
    const CircuitKey* key = findCircuitKey(row.name);
    ASSERT_NE(key, nullptr) << row.name;
    EXPECT_EQ(key->fileKey, row.fileKey);
    EXPECT_EQ(key->kind, row.kind) << row.name;
    EXPECT_EQ(key->unit, row.unit) << row.name;
    EXPECT_EQ(key->asReadJson, row.asReadJson) << row.name;
    EXPECT_EQ(key->frequencyIndex, row.frequencyIndex) << row.name;
  }
  EXPECT_EQ(findCircuitKey("Month"), nullptr);

  // Values that a decimal text of few digits would not give back.
  const CircuitReading first = readCircuitText(
      "[Month] 11\n[Year] -3\n[SSN] -67.123456789012345\n[Lat1] 0.1\n[Long1] -1e-300\n"
      "[Lat2] -33.9249\n[Long2] 18.4241\n[Power] 1234.5678\n[Gain] 2.15\n[Percent] 10\n"
      "[MinAngle] 3.3\n[TXName] Cape Town\n[RXName] x\n[S-Signal] No\n[Freq01] 7.0999999\n"
      "[Freq03] 0.30000000000000004\n[TXAntenna] Yagi3\n[TXHeight] 12.000000000000002\n"
      "[TXBeam] 359.99999999999994\n[Ground] sea\n[Method] CCIR-P533\n");
  ASSERT_TRUE(first.accepted()) << first.problem;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const CircuitKey& key : keys) {
    const CircuitKeyValue value = circuitKeyValue(first.input, key);
    // Nothing for a locator, for [RXBeam] when no line gives it (the beam
    // then looks toward the other site), nor for the isotrope's height.
    EXPECT_EQ(std::holds_alternative<std::monostate>(value),
              key.kind == CircuitKeyKind::kLocator || key.name == "rxbeam" ||
                  key.name == "rxheight")
        << key.name;
    if (!std::holds_alternative<std::monostate>(value))
      pairs.emplace_back(key.name, circuitKeyValueText(first.input, key));
  }
  const CircuitReading again = readCircuitKeys(pairs);
  ASSERT_TRUE(again.accepted()) << again.problem;
  for (const CircuitKey& key : keys)
    EXPECT_EQ(circuitKeyValue(again.input, key), circuitKeyValue(first.input, key)) << key.name;
  EXPECT_EQ(circuitKeyValueText(first.input, *findCircuitKey("freq03")), "0.30000000000000004");
  EXPECT_EQ(std::get<long long>(circuitKeyValue(first.input, *findCircuitKey("year"))), -3);
  EXPECT_EQ(circuitKeyValueText(first.input, *findCircuitKey("txantenna")), "yagi3");
  EXPECT_EQ(circuitKeyValueText(first.input, *findCircuitKey("ground")), "sea");
  EXPECT_EQ(circuitKeyValueText(first.input, *findCircuitKey("method")), "ccir-p533");
  EXPECT_EQ(again.circuit.method, PathMethod::kCcirP533);
}

// The names a key offers (for the page's choices): each one is accepted as
// that key's value, its default is the value taken when the key is absent,
// and the keys without names offer none.
TEST(CircuitKeyTable, ChoicesAreWhatTheReaderTakes) {
  struct Row {
    const char* name;
    std::vector<std::string> choices;
    const char* defaultChoice;
  };
  const Row rows[] = {
      {"txantenna", {"isotropic", "dipole", "inverted-v", "vertical", "yagi3"}, "isotropic"},
      {"rxantenna", {"isotropic", "dipole", "inverted-v", "vertical", "yagi3"}, "isotropic"},
      {"ground", {"average", "poor", "good", "sea"}, "average"},
      {"method", {"defined", "ccir", "ccir-p533"}, "defined"},
      {"mode", {"AM", "SSB", "CW", "RTTY", "PSK31", "FT8", "FT4", "WSPR", "JT65", "JT9"}, "SSB"},
      {"noise", {"city", "residential", "rural", "quiet-rural", "remote"}, "residential"},
  };
  const CircuitReading absent = readCircuitText(testing::kAcceptedCircuit);
  ASSERT_TRUE(absent.accepted()) << absent.problem;
  for (const Row& row : rows) {
    const CircuitKey* key = findCircuitKey(row.name);
    ASSERT_NE(key, nullptr) << row.name;
    EXPECT_EQ(key->choices, row.choices) << row.name;
    EXPECT_EQ(key->defaultChoice, row.defaultChoice) << row.name;
    for (const std::string& choice : key->choices) {
      const CircuitReading r =
          readCircuitText(testing::kAcceptedCircuit + key->fileKey + " " + choice + "\n");
      EXPECT_TRUE(r.accepted()) << key->fileKey << " " << choice << ": " << r.problem;
      if (choice != key->defaultChoice) continue;
      // The default: the same circuit as without the key.
      EXPECT_EQ(r.circuit.reception.modeName, absent.circuit.reception.modeName) << row.name;
      EXPECT_EQ(r.circuit.reception.noiseEnvironment, absent.circuit.reception.noiseEnvironment);
      EXPECT_EQ(r.circuit.method, absent.circuit.method) << row.name;
      // A choice key holds the value it takes ([Mode] and [Noise] hold their text as given).
      if (key->kind == CircuitKeyKind::kChoice) {
        EXPECT_EQ(circuitKeyValue(r.input, *key), circuitKeyValue(absent.input, *key)) << row.name;
      }
    }
  }
  for (const CircuitKey& key : circuitKeys()) {
    const bool listed = std::any_of(std::begin(rows), std::end(rows),
                                    [&](const Row& row) { return key.name == row.name; });
    if (!listed) {
      EXPECT_TRUE(key.choices.empty() && key.defaultChoice.empty()) << key.name;
    }
  }
}

TEST(CircuitReader, DerivedValues) {
  struct Case {
    const char* text;
    int freqCount;
    double powerKw;
    double sunspotNumber;
    double solarFlux;
    std::vector<double> userFreqsMhz;
  } cases[] = {
      {"[Freq01] 7\n[Freq02] 0\n[Freq03] 14\n[Power] 100\n[SSN] 0\n", 4, 0.1, 0.0, 63.7,
       {7.0, 0.0, 14.0}},
      {"[Power] 1000\n[SSN] 100\n", 1, 1.0, 100.0, 145.4, {}},
      // Solar flux 150: 4.525515e-06 x 150^3 + 1.797429 x 150 - 103.7767 - 0.003384356 x 150^2
      // = 15.273613125 + 269.61435 - 103.7767 - 76.14801.
      {"[Freq11] 28\n[SSN] -150\n", 12, 0.0, 104.963253125, 150.0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28.0}},
  };
  for (const auto& c : cases) {
    const CircuitInput input = inputOf(c.text);
    const Circuit circuit = completeCircuit(input);
    EXPECT_EQ(circuit.freqCount, c.freqCount) << c.text;
    EXPECT_DOUBLE_EQ(circuit.powerKw, c.powerKw) << c.text;
    EXPECT_DOUBLE_EQ(circuit.sunspotNumber, c.sunspotNumber) << c.text;
    EXPECT_DOUBLE_EQ(circuit.solarFlux, c.solarFlux) << c.text;
    EXPECT_EQ(userFrequenciesMhz(circuit), c.userFreqsMhz) << c.text;
    // The input keeps what was given.
    EXPECT_EQ(input.powerW, c.powerKw * 1000.0) << c.text;
  }
}

TEST(SunspotFlux, Conversions) {
  // Values stated for the two conversions, to two decimals.
  EXPECT_DOUBLE_EQ(sunspotToFlux(0.0), 63.7);
  EXPECT_NEAR(sunspotToFlux(100.0), 145.4, 1e-12);
  EXPECT_NEAR(fluxToSunspot(145.4), 99.93, 0.005);
  EXPECT_NEAR(fluxToSunspot(150.0), 104.96, 0.005);
}

// The hop counts of the longest path (the long path of two sites 10 m
// apart) at the bounds of the minimum angle: the largest accepted angle keeps
// both searches within the report's three digits, one tenth more does not.
TEST(CircuitBounds, MinimumAngleKeepsHopCountsInThreeDigits) {
  const auto hopsAt = [](double minAngleDeg) {
    PassState s;
    s.circuit.month = 6;
    s.circuit.minAngleDeg = minAngleDeg;
    s.circuit.lat1 = 0.0;
    s.circuit.long1 = 0.0;
    s.circuit.lat2 = 0.0;
    s.circuit.long2 = kMinSiteSeparationKm / kEarthRadiusKm * 180.0 / kPi;
    s.pathSelector = 'L';
    computePathAndHops(s);
    EXPECT_NEAR(s.path.pathLengthKm, 40031.4, 0.05);
    return std::pair<int, int>(s.path.eHopCount, s.path.fHopCount);
  };
  const auto atBound = hopsAt(kMaxMinAngleDeg);
  EXPECT_LE(atBound.first, kMaxReportHopCount);
  EXPECT_LE(atBound.second, kMaxReportHopCount);
  EXPECT_GT(atBound.first, 900);  // the bound is not needlessly low
  EXPECT_GT(hopsAt(kMaxMinAngleDeg + 0.1).first, kMaxReportHopCount);
  // The lowest accepted angle adds no hop to the start counts (1 per 2000 km
  // E, 1 per 4000 km F).
  const auto lowest = hopsAt(kMinMinAngleDeg);
  EXPECT_EQ(lowest.first, 21);
  EXPECT_EQ(lowest.second, 11);
}

}  // namespace
}  // namespace ionhop
