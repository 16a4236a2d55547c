// The report made from prediction data alone: the header lines, the sections
// and form feeds, and the cells of field strength and mode.
#include "output/CircuitReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ReportText.h"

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

// A one-hop F mode at 6.82 degrees (shown as 07), field 20 dB (S7).
FrequencyResult fMode(double freqMhz) {
  FrequencyResult r;
  r.freqMhz = freqMhz;
  r.fieldStrengthDb = 20;
  r.layer = Layer::kF;
  r.hopCount = 1;
  r.elevationDeg = 6.82;
  return r;
}

// A prediction filled by hand: MUF 10 + h/10, FOT 8, LUF 3 on both paths,
// every cell an F mode of 20 dB.
Prediction reportPrediction() {
  Prediction p;
  Circuit& c = p.circuit;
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
  for (std::size_t i = 0; i < 2; ++i) {
    PathResult& path = p.paths[i];
    path.kind = i == 0 ? PathKind::kShort : PathKind::kLong;
    path.azimuth1Deg = 288.34;
    path.azimuth2Deg = 51.2;
    path.distanceKm = 5573.4;
    for (int h = 1; h <= kHoursPerDay; ++h) {
      HourResult& hour = path.hours[static_cast<std::size_t>(h - 1)];
      hour.utcHour = h;
      hour.mufMhz = 10.0 + h / 10.0;
      hour.fotMhz = 8.0;
      hour.lufMhz = 3.0;
      hour.atMuf = fMode(hour.mufMhz);
      hour.frequencies = {fMode(7.05), fMode(14.2)};
    }
  }
  return p;
}

TEST(CircuitReport, HeaderLines) {
  const std::string out = reportSections(reportPrediction());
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

// Four sections (short signal, short modes, long signal, long modes): a form
// feed after each but the last, the titles and column heads of each.
TEST(CircuitReport, SectionsAndFormFeeds) {
  Prediction p = reportPrediction();
  p.circuit.signalUnits = "No";
  const std::string out = reportSections(p);
  const std::vector<std::string> sections = testing::reportSections(out);
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[3].find('\f'), std::string::npos);
  EXPECT_EQ(out.back(), '\n');
  const char* const paths[4] = {"Short", "Short", "Long", "Long"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string& s = sections[i];
    const bool signal = i % 2 == 0;
    EXPECT_EQ(s.rfind("\n" + blanks(20) +
                          (signal ? "HF-Field Strength" : "Modes and Elevation Angles") +
                          " estimated by Ionhop\n\n",
                      0),
              0u);
    EXPECT_NE(s.find(std::string("Path    : ") + paths[i] + "\n"), std::string::npos);
    if (signal) {
      EXPECT_NE(s.find("\n" + blanks(11) +
                       "Field Strength in dB above 1 uV/m for 90 percent of Time\n\n"
                       "UTC LUF  MUF--Sig  FOT    7.0  14.2 \n\n"),
                std::string::npos);
      // 24 rows followed by an empty line.
      EXPECT_NE(s.find("\n24  3.0 12.4   20  8.0     20    20\n\n"), std::string::npos);
    } else {
      EXPECT_NE(s.find("\n" + blanks(22) +
                       "Modes and Elevation Angles\n\nUTC LUF  MUF--MODE  FOT    7.0  14.2 \n\n"),
                std::string::npos);
      EXPECT_NE(s.find("\n24  3.0 12.4  1F07  8.0   1F07  1F07\n\n"), std::string::npos);
    }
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
    Circuit circuit;
    circuit.signalUnits = c.units;
    EXPECT_EQ(signalCellText(circuit, static_cast<std::int16_t>(c.v)), c.cell)
        << c.units << " " << c.v;
  }
}

// The mode cell shows the mode as data gives it: hops in two columns, the
// layer, the elevation rounded half away from zero in two digits, 00 for a
// negative angle; no mode as dots.
TEST(CircuitReport, ModeCells) {
  struct Case {
    Layer layer;
    int hops;
    double elevationDeg;
    std::string cell;
  } cases[] = {
      {Layer::kF, 1, 6.82, "  1F07"},   {Layer::kE, 12, 2.85, " 12E03"},
      {Layer::kE, 3, 2.5, "  3E03"},    {Layer::kE, 3, 2.4999, "  3E02"},
      {Layer::kE, 12, -0.3, " 12E00"},  {Layer::kE, 12, -3.7, " 12E00"},
      {Layer::kF, 2, 45.0, "  2F45"},   {Layer::kNone, 0, 0.0, "  ...."},
      // From 100 hops the three columns of " %2d" hold the count.
      {Layer::kE, 99, 5.0, " 99E05"},   {Layer::kE, 100, 5.0, "100E05"},
      {Layer::kF, 999, 88.6, "999F89"},
      {Layer::kNone, 4, 12.0, "  ...."},
  };
  for (const auto& c : cases) {
    FrequencyResult r;
    r.layer = c.layer;
    r.hopCount = c.hops;
    r.elevationDeg = c.elevationDeg;
    EXPECT_EQ(modeCellText(r), c.cell) << c.hops << " " << c.elevationDeg;
  }
}

// The circuit line, "Circuit : %-24s - %-22s Date    : ...": a name shorter
// than its width is padded with blanks, a longer one is printed in full and
// pushes the rest of the line to the right. "In full" is the 24 bytes of the
// name field: a longer name set through the API is cut there, before a UTF-8
// continuation byte so that no character is split. Control characters other
// than the tab print as blanks. Each expected line is spelled out: the name,
// then the blanks of its padding, then " - " or " Date".
TEST(CircuitReport, CircuitLineOfNames) {
  const std::string u = "\xc3\xbc";  // a two-byte character
  const std::string t22(22, 'T'), t23(23, 'T'), t24(24, 'T');
  const std::string r22(22, 'R'), r23(23, 'R'), r24(24, 'R');
  const std::string date = " Date    : MAY  2026";
  struct Case {
    std::string tx, rx;
    std::string line;
  } cases[] = {
      {"London", "New York",
       "Circuit : London                   - New York               Date    : MAY  2026"},
      // 22, 23 and 24 characters on both sides: the transmitter's name fills
      // its 24 columns, the receiver's pushes " Date" by 0, 1 and 2 columns.
      {t22, r22, "Circuit : " + t22 + "   - " + r22 + date},
      {t23, r23, "Circuit : " + t23 + "  - " + r23 + date},
      {t24, r24, "Circuit : " + t24 + " - " + r24 + date},
      {"Tx", r23, "Circuit : Tx                       - " + r23 + date},
      {"Tx", r24, "Circuit : Tx                       - " + r24 + date},
      {t24, "Rx", "Circuit : " + t24 + " - Rx                    " + date},
      // 24 bytes that are 23 characters print whole: printf pads by bytes.
      {"Tx", std::string(21, 'R') + u + "R",
       "Circuit : Tx                       - " + std::string(21, 'R') + u + "R" + date},
      {std::string(22, 'T') + u, "Rx",
       "Circuit : " + std::string(22, 'T') + u + " - Rx                    " + date},
      // Longer than the field, through the API: cut to 24 bytes, or to 23
      // where byte 24 would split a character.
      {std::string(30, 'T'), std::string(30, 'R'), "Circuit : " + t24 + " - " + r24 + date},
      {std::string(23, 'T') + u, std::string(23, 'R') + u,
       "Circuit : " + t23 + "  - " + r23 + date},
      {"Tab\tName", "Feed\fEsc\x1b" "Del\x7f",
       "Circuit : Tab\tName                 - Feed Esc Del           Date    : MAY  2026"},
  };
  for (const Case& c : cases) {
    Prediction p = reportPrediction();
    p.circuit.txName = c.tx;
    p.circuit.rxName = c.rx;
    const std::vector<std::string> lines = splitLines(reportSections(p));
    EXPECT_EQ(lines[3], c.line) << c.tx << " / " << c.rx;
    // The line's tail moves right with the names; the lines after it do not.
    EXPECT_EQ(lines[4].rfind("Location:", 0), 0U) << c.tx << " / " << c.rx;
  }
}

TEST(CircuitReport, NoUserFrequencies) {
  Prediction p = reportPrediction();
  p.circuit.freqCount = 1;
  for (PathResult& path : p.paths)
    for (HourResult& hour : path.hours) hour.frequencies.clear();
  const std::string out = reportSections(p);
  EXPECT_NE(out.find("UTC LUF  MUF--Sig  FOT  \n\n 1  3.0 10.1   7   8.0 \n"), std::string::npos);
}

TEST(CircuitReport, WholeReportIsBannerAndSections) {
  const Prediction p = reportPrediction();
  EXPECT_EQ(reportBanner(),
            "Ionhop v0.3 - HF sky-wave propagation prediction\n"
            "based on original program from\n"
            "an empirical monthly-median MUF, FOT, LUF and field-strength model\n");
  EXPECT_EQ(formatReport(p), reportBanner() + reportSections(p));
}

}  // namespace
}  // namespace ionhop
