#include "driver/CircuitFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/CircuitReader.h"

namespace ionhop {
namespace {

Circuit applyLines(const std::string& text) {
  Circuit c;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = (end == std::string::npos) ? text.size() : end + 1;
    applyCircuitLine(c, text.substr(start, stop - start).c_str());
    start = stop;
  }
  return c;
}

// Reads a whole circuit text through the file reader (pieces, CR handling).
Circuit readText(const std::string& text) {
  std::string copy = text;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "r");
  Circuit c;
  char lineBuffer[80];
  EXPECT_TRUE(readCircuitFile(f, lineBuffer, c));
  std::fclose(f);
  return c;
}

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
  };
  for (const auto& c : cases) EXPECT_EQ(applyLines(c.line).day, c.day) << c.line;
}

TEST(CircuitLine, RealKeysAndSeveralKeysInOneLine) {
  const Circuit c = applyLines(
      "[Freq01] 7.05 [Freq02] 14.1\n"
      "[Lat1] -33.9e0 south\n"
      "[Long1] x\n"
      "[SSN] -150\n"
      "[Power]1.5e3\n");
  EXPECT_EQ(c.freqMhz[2], 7.05);
  EXPECT_EQ(c.freqMhz[3], 7.05);  // both keys take the value after the first ']'
  EXPECT_EQ(c.lat1, -33.9);
  EXPECT_EQ(c.long1, 0.0);        // unreadable number stores 0
  EXPECT_EQ(c.sunspotNumber, -150.0);
  EXPECT_EQ(c.powerKw, 1500.0);
}

TEST(CircuitLine, LastOccurrenceWins) {
  EXPECT_EQ(applyLines("[Month] 3\n[Month] 11\n").month, 11);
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
  for (const auto& c : cases) EXPECT_EQ(applyLines(c.line).outputMode, c.outputMode) << c.line;

  EXPECT_EQ(applyLines("[RXName] \t Station A\n").rxName, "Station A");
  EXPECT_EQ(applyLines("[TXName] A very long station name beyond the field\n").txName,
            "A very long station name");  // 24 characters
}

TEST(CircuitLine, DefaultsWithoutKeys) {
  const Circuit c = applyLines("just a comment\n\n");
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
  EXPECT_EQ(readText(longLine + "\r\n").outputMode, "Map");
  EXPECT_EQ(readText(longLine + "\n").outputMode, "Map");
  EXPECT_EQ(readText("[Output] Map\r\n[Month] 4\r\n").outputMode, "Map");

  // A last line without a newline is still applied.
  EXPECT_EQ(readText("[Year] 2026\n[Month] 9").month, 9);

  // A longer line is read in pieces of 79: the key is cut off from its value.
  const std::string split = std::string(75, 'x') + "[Day] 15\n[Year] 1999\n";
  const Circuit c = readText(split);
  EXPECT_EQ(c.day, 0);
  EXPECT_EQ(c.year, 1999);
  // ... and a key wholly inside the second piece still counts.
  EXPECT_EQ(readText(std::string(79, 'x') + "[Day] 21\n").day, 21);
}

TEST(CircuitReader, DerivedValues) {
  struct Case {
    const char* text;
    int freqCount;
    double powerKw;
    double sunspotNumber;
    double solarFlux;
  } cases[] = {
      {"[Freq01] 7\n[Freq02] 0\n[Freq03] 14\n[Power] 100\n[SSN] 0\n", 4, 0.1, 0.0, 63.7},
      {"[Power] 1000\n[SSN] 100\n", 1, 1.0, 100.0, 145.4},
      // Solar flux 150: 4.525515e-06 x 150^3 + 1.797429 x 150 - 103.7767 - 0.003384356 x 150^2
      // = 15.273613125 + 269.61435 - 103.7767 - 76.14801.
      {"[Freq11] 28\n[SSN] -150\n", 12, 0.0, 104.963253125, 150.0},
  };
  for (const auto& c : cases) {
    Circuit circuit = applyLines(c.text);
    completeCircuit(circuit);
    EXPECT_EQ(circuit.freqCount, c.freqCount) << c.text;
    EXPECT_DOUBLE_EQ(circuit.powerKw, c.powerKw) << c.text;
    EXPECT_DOUBLE_EQ(circuit.sunspotNumber, c.sunspotNumber) << c.text;
    EXPECT_DOUBLE_EQ(circuit.solarFlux, c.solarFlux) << c.text;
  }
}

TEST(SunspotFlux, Conversions) {
  // Values stated for the two conversions, to two decimals.
  EXPECT_DOUBLE_EQ(sunspotToFlux(0.0), 63.7);
  EXPECT_NEAR(sunspotToFlux(100.0), 145.4, 1e-12);
  EXPECT_NEAR(fluxToSunspot(145.4), 99.93, 0.005);
  EXPECT_NEAR(fluxToSunspot(150.0), 104.96, 0.005);
}

}  // namespace
}  // namespace ionhop
