#include "output/CircuitReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ionhop {
namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A pass whose hour tables are filled by hand: MUF 10 + h/10, FOT 8, LUF 3,
// E-layer MUF 5, M(3000)F2 3.5 (F layer at 249.7 km).
PassState reportPass(char selector) {
  PassState s;
  Circuit& c = s.circuit;
  c.txName = "London";
  c.rxName = "New York";
  c.month = 5;
  c.year = 2026;
  c.lat1 = 0.0;
  c.long1 = -0.1;
  c.lat2 = -40.7;
  c.long2 = 0.0;
  c.sunspotNumber = 100.0;
  c.solarFlux = 145.4;
  c.powerKw = 1.5;
  c.gainDbi = 2.25;
  c.minAngleDeg = 3.0;
  c.percentOfTime = 90;
  c.freqCount = 3;
  c.freqMhz[2] = 7.05;
  c.freqMhz[3] = 14.2;
  s.pathSelector = selector;
  s.path.azimuth1Deg = 288.34;
  s.path.azimuth2Deg = 51.2;
  s.path.pathLengthKm = 5573.4;
  s.path.fHopCount = 1;
  s.path.fHopKm = 2300.0;   // F layer at 249.7 km: 6.82 degrees
  s.path.eHopCount = 12;
  s.path.eHopKm = 1800.0;   // E layer at 110 km: 2.85 degrees
  for (int h = 1; h <= kHours; ++h) {
    s.hours.mufMhz(h) = 10.0 + h / 10.0;
    s.hours.fotMhz(h) = 8.0;
    s.hours.lufMhz[h] = 3.0;
    s.hours.eMufMhz[h] = 5.0;
    s.hours.m3000F2[h] = 3.5;
    for (int k = 1; k <= 3; ++k) s.hours.fieldStrengthDb[k][h] = 20;
  }
  return s;
}

TEST(CircuitReport, HeaderLines) {
  PassState s = reportPass('S');
  std::string out;
  writeCircuitReport(s, out);
  const auto lines = splitLines(out);
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], blanks(20) + "HF-Field Strength estimated by Ionhop");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Circuit : London" + blanks(18) + " - New York" + blanks(14) +
                          " Date    : MAY  2026");
  EXPECT_EQ(lines[4], "Location:   0.00N     0.10W   " + blanks(8) + "40.70S     0.00E" +
                          blanks(6) + "SSN/Flux: 100/145");
  EXPECT_EQ(lines[5], "Azimuth : 288.3 Deg." + blanks(17) + " 51.2 Deg." + blanks(13) +
                          "Power   :  1500 W");
  EXPECT_EQ(lines[6], "Distance:  5573 km -  3464 miles" + blanks(21) + blanks(7) +
                          "TX-Gain :   2.2 dBi");
  EXPECT_EQ(lines[7], "Min-Ang.:   3.0 Deg." + blanks(25) + blanks(15) + "Path    : Short");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], blanks(17) + "Field Strength in S-Units for 90 percent of Time");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "UTC LUF  MUF--Sig  FOT    7.0  14.2 ");
  EXPECT_EQ(lines[12], "");
  // Hour 1: LUF, MUF, the MUF cell unpadded, FOT, then two cells of six characters.
  EXPECT_EQ(lines[13], " 1  3.0 10.1   7   8.0     7     7 ");
  EXPECT_EQ(lines[36], "24  3.0 12.4   7   8.0     7     7 ");
}

TEST(CircuitReport, SectionsAndFormFeeds) {
  for (char selector : {'S', 'L'}) {
    PassState s = reportPass(selector);
    s.circuit.signalUnits = "No";
    std::string out;
    writeCircuitReport(s, out);
    // Section 0 ends in a form feed; section 1 only on the short path.
    const std::size_t second = out.find("\f");
    ASSERT_NE(second, std::string::npos);
    const std::string sectionTitle =
        std::string("\n") + blanks(20) + "Modes and Elevation Angles estimated by Ionhop\n\n";
    EXPECT_EQ(out.substr(second + 1, sectionTitle.size()), sectionTitle);
    const bool endsInFormFeed = out.back() == '\f';
    EXPECT_EQ(endsInFormFeed, selector == 'S');
    EXPECT_NE(out.find(selector == 'S' ? "Path    : Short\n" : "Path    : Long\n"),
              std::string::npos);
    EXPECT_NE(out.find("\n" + blanks(11) + "Field Strength in dB above 1 uV/m for 90 percent of Time\n\n"),
              std::string::npos);
    EXPECT_NE(out.find("\n" + blanks(22) + "Modes and Elevation Angles\n\nUTC LUF  MUF--MODE  FOT    7.0  14.2 \n\n"),
              std::string::npos);
    // Each section: 24 rows followed by an empty line.
    EXPECT_NE(out.find("\n24  3.0 12.4   20  8.0     20    20\n\n\f"), std::string::npos);
  }
}

TEST(CircuitReport, SignalCells) {
  struct Case {
    const char* units;
    int v;
    std::string cell;
  } cases[] = {
      {"Y", -41, "  ..."}, {"N", -41, "  ..."},  {"N", -40, "  -40"}, {"Y", -40, "   0 "},
      {"Y", 1, "   3 "},   {"Y", 2, "   4 "},    {"Y", 37, "   9 "}, {"Y", 38, "   + "},
      {"No", 123, "  123"}, {"n", 38, "   + "},  {"", 38, "   + "},
  };
  for (const auto& c : cases) {
    PassState s = reportPass('S');
    s.circuit.signalUnits = c.units;
    s.hours.fieldStrengthDb[2][5] = static_cast<std::int16_t>(c.v);
    EXPECT_EQ(formatReportCell(s, 0, 2, 5), c.cell) << c.units << " " << c.v;
  }
}

TEST(CircuitReport, ModeCells) {
  struct Case {
    const char* what;
    double freqMhz;
    int v;
    double eHopKm;
    std::string cell;
  } cases[] = {
      {"F mode, one hop, 6.82 deg", 7.05, 20, 1800.0, "  1F07"},
      {"E mode, 12 hops, 2.85 deg", 4.0, 20, 1800.0, " 12E03"},
      {"at the E-layer MUF is an E mode", 5.0, 20, 1800.0, " 12E03"},
      {"0.01 MHz above it an F mode", 5.01, 20, 1800.0, "  1F07"},
      {"negative elevation reads 00", 4.0, 20, 2400.0, " 12E00"},
      {"no signal", 7.05, -41, 1800.0, "  ...."},
      // MUF 10.5 at hour 5: limit 10.5^2 x 1.04 / 8 = 14.3325 MHz.
      {"just below the mode limit", 14.33, 20, 1800.0, "  1F07"},
      {"above the mode limit", 14.34, 20, 1800.0, "  ...."},
  };
  for (const auto& c : cases) {
    PassState s = reportPass('S');
    s.circuit.freqMhz[2] = c.freqMhz;
    s.path.eHopKm = c.eHopKm;
    s.hours.fieldStrengthDb[2][5] = static_cast<std::int16_t>(c.v);
    EXPECT_EQ(formatReportCell(s, 1, 2, 5), c.cell) << c.what;
  }
}

TEST(CircuitReport, NoUserFrequencies) {
  PassState s = reportPass('L');
  s.circuit.freqCount = 1;
  std::string out;
  writeCircuitReport(s, out);
  EXPECT_NE(out.find("UTC LUF  MUF--Sig  FOT  \n\n 1  3.0 10.1   7   8.0 \n"), std::string::npos);
  // The report sets slot 1 to each hour's MUF; it holds hour 24's at the end.
  EXPECT_DOUBLE_EQ(s.circuit.freqMhz[1], 12.4);
}

}  // namespace
}  // namespace ionhop
