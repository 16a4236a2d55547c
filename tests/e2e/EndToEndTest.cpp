// End-to-end tests: the built ionhop runs on the circuit files of
// tests/fixtures/circuits/ with the synthetic coefficient file
// tests/fixtures/zormuf2-test.dat, and its output is compared byte for byte
// with tests/fixtures/expected/. The same expected files serve every build
// type, so a Release and a Debug build must write identical bytes.
//
// The expected files were written by the program and accepted only after an
// independent recalculation, tests/fixtures/reference/hand_check.py (Python,
// standard library only, written from the model's formulas and reading the
// circuit and coefficient files itself), reproduced them completely
// ("hand_check.py output CIRCUIT" gives the same bytes, the report without its
// banner). The cells of HandCheckedReportCells and HandCheckedMapCharacters
// are that calculation's figures ("hand_check.py cells"), with the unrounded
// values behind them in the comments.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ReportText.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

using testing::cell;
using testing::Column;
using testing::kFotColumn;
using testing::kLongModes;
using testing::kLongSignal;
using testing::kLufColumn;
using testing::kMufColumn;
using testing::kShortModes;
using testing::kShortSignal;
using testing::makeScratchDirWithCoefficients;
using testing::mapRecordsOfReport;
using testing::readFile;
using testing::reportCell;
using testing::runIonhopIn;
using testing::Section;
using testing::writeFile;

const std::filesystem::path kFixtures = IONHOP_FIXTURE_DIR;

struct ProgramRun {
  testing::ProgramResult program;
  std::string output;
};

// Runs ionhop on the given circuit text in a fresh directory that holds the
// test coefficient file as zormuf2.dat.
ProgramRun runCircuitText(const std::string& scratchName, const std::string& circuitText) {
  const auto dir = makeScratchDirWithCoefficients(scratchName);
  writeFile(dir / "circuit.txt", circuitText);
  ProgramRun r;
  r.program = runIonhopIn(dir, {"circuit.txt", "out.dat"});
  r.output = readFile(dir / "out.dat");
  std::filesystem::remove_all(dir);
  return r;
}

std::string circuitFile(const std::string& name) {
  return readFile(kFixtures / "circuits" / name);
}

ProgramRun runFixtureCircuit(const std::string& name) {
  return runCircuitText("e2e-" + name, circuitFile(name + ".txt"));
}

// Where two texts first differ: the line of each at that place.
std::string firstDifference(const std::string& actual, const std::string& expected) {
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const auto lineAround = [at](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  std::ostringstream out;
  out << " at byte " << at << " (sizes " << actual.size() << " and " << expected.size()
      << ")\n  got:      \"" << lineAround(actual) << "\"\n  expected: \"" << lineAround(expected)
      << "\"";
  return out.str();
}

// ---------------------------------------------------------------- the tests

TEST(EndToEnd, OutputsMatchTheCheckedExpectedFiles) {
  struct Case {
    const char* circuit;
    const char* expected;
    const char* standardError;  // nullptr: map progress, checked elsewhere
  };
  const Case cases[] = {
      // S-units for 10 percent, eight frequencies, one F hop, E modes by day.
      {"sydney-wellington", "sydney-wellington.txt", "\n"},
      // dB for 90 percent, solar flux given, two F hops with an E-layer MUF.
      {"london-cairo-db90", "london-cairo-db90.txt", "\n"},
      // Map of a 2 x 4 grid with three frequencies.
      {"tokyo-map-2x4", "tokyo-map-2x4.map", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.circuit);
    const ProgramRun r = runFixtureCircuit(c.circuit);
    EXPECT_EQ(r.program.exitStatus, 0);
    EXPECT_EQ(r.program.standardOutput, "");
    if (c.standardError != nullptr) {
      EXPECT_EQ(r.program.standardError, c.standardError);
    }
    const std::string expected = readFile(kFixtures / "expected" / c.expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(r.output == expected) << "output differs from tests/fixtures/expected/"
                                      << c.expected << firstDifference(r.output, expected);
  }
}

TEST(EndToEnd, HandCheckedReportCells) {
  struct Case {
    const char* circuit;
    Section section;
    int hour;
    Column column;
    const char* text;
  };
  // Figures of hand_check.py cells, recomputed from the formulas.
  const Case cases[] = {
      // Sydney to Wellington, July, sunspot number 60, 400 W, 3 dBi, 10 percent of
      // the time. Short path 2226.107 km: 2 E hops, 1 F hop, absorption points 2
      // and 3, mean gyro term 1.1817 MHz.
      // MUF 23.418516 MHz: the midpoint's F2 MUF, above the E-layer MUF 11.393.
      {"sydney-wellington", kShortSignal, 1, kMufColumn, "23.4"},
      // FOT 18.799325 MHz.
      {"sydney-wellington", kShortSignal, 1, kFotColumn, "18.8"},
      // LUF 2.014271 MHz: the absorption LUF falls from above the threshold
      // 1.722830 to 1.486408, and the evening decay interpolates the start hour
      // to (q x 0.205 + 0.795) x 0.795 x L[5].
      {"sydney-wellington", kShortModes, 6, kLufColumn, " 2.0"},
      // 7.1 MHz: 4.563 dB median + 6.9364 dB upper decile = 11.499616 -> 11 dB, S5.
      {"sydney-wellington", kShortSignal, 1, cell(3), "    5 "},
      // 7.1 MHz is below the E-layer MUF 11.3930 MHz: 2 E hops of 1113.053 km,
      // elevation 8.5781 degrees.
      {"sydney-wellington", kShortModes, 1, cell(3), "  2E09"},
      // 14.2 MHz: F mode, 1 hop of 2226.107 km reflected at 1490 / M(3000)F2 - 176
      // = 234.916 km, elevation 6.6742 degrees.
      {"sydney-wellington", kShortModes, 1, cell(5), "  1F07"},
      // Long path 37805.323 km, 11 F hops. MUF cell: -19.304793 dB median + 7 dB
      // upper decile at f = MUF = -12.304793 -> -12 dB, S1.
      {"sydney-wellington", kLongSignal, 21, cell(1), "   1 "},
      // MUF cell at 11 UTC: field strength -52 dB at the MUF, below -40: no mode.
      {"sydney-wellington", kLongModes, 11, cell(1), "  ...."},

      // London to Cairo, December, solar flux 150 (sunspot number 104.96), 500 W,
      // 6 dBi, 90 percent of the time, dB. Short path 3511.179 km: 2 E hops, 2 F
      // hops, absorption points 6 to 9, mean gyro term 1.2165 MHz.
      // MUF 26.015329 MHz: least of the three F2 control points.
      {"london-cairo-db90", kShortSignal, 12, kMufColumn, "26.0"},
      // FOT 22.388452 MHz.
      {"london-cairo-db90", kShortSignal, 12, kFotColumn, "22.4"},
      // LUF 2.290772 MHz: start hour of the evening decay (absorption LUF 1.081847,
      // the floor; threshold 2.163694), interpolated.
      {"london-cairo-db90", kShortSignal, 16, kLufColumn, " 2.3"},
      // LUF 1.821163 MHz = 0.795 x 2.290772: the limited fall after the start hour.
      {"london-cairo-db90", kShortSignal, 17, kLufColumn, " 1.8"},
      // 18.1 MHz above the MUF 9.71 MHz: -20.470 dB median, above-MUF correction
      // -2.3470 dB, lower decile -8 dB: -30.817355 -> -31 dB.
      {"london-cairo-db90", kShortSignal, 1, cell(6), "   -31"},
      // 14.2 MHz: 21.228 dB median - 6 dB lower decile = 15.228281 -> 15 dB.
      {"london-cairo-db90", kShortSignal, 14, cell(5), "    15"},
      // 7.1 MHz below the E-layer MUF 12.2531 MHz: 2 E hops of 1755.589 km,
      // elevation 3.1242 degrees.
      {"london-cairo-db90", kShortModes, 10, cell(3), "  2E03"},
      // Long path 36520.252 km: 12 F hops of 3043.354 km reflected at 279.806 km,
      // elevation 3.3104 degrees.
      {"london-cairo-db90", kLongModes, 7, cell(1), " 12F03"},
      // Long-path MUF cell: -16.193 dB median - 12 dB lower decile at f = MUF
      // = -28.193138 -> -28 dB.
      {"london-cairo-db90", kLongSignal, 18, cell(1), "  -28"},
  };
  std::string circuit, report;
  for (const Case& c : cases) {
    if (circuit != c.circuit) {
      circuit = c.circuit;
      const ProgramRun r = runFixtureCircuit(circuit);
      ASSERT_EQ(r.program.exitStatus, 0) << circuit;
      report = r.output;
    }
    SCOPED_TRACE(::testing::Message() << c.circuit << " section " << c.section << " hour "
                                      << c.hour << " column " << c.column.kind << "/"
                                      << c.column.slot);
    EXPECT_EQ(reportCell(report, c.section, c.hour, c.column), c.text);
  }
}

TEST(EndToEnd, HandCheckedMapCharacters) {
  // Tokyo, September, sunspot number 120, 1 kW, 2 dBi, 50 percent; grid 2 x 4;
  // user frequencies 7.1, 14.2 and 21.3 MHz. Offsets count from the first
  // character after the header line:
  // (((row x 4 + column) x 2 + path) x 24 + (hour - 1)) x 3 + (frequency - 1).
  struct Case {
    int row, column, path, hour, freq;
    char expected;
  };
  const Case cases[] = {
      // Point (45, 135), short path, 9 UTC, 7.1 MHz: 37.783960 dB rounds to 38: "+".
      {0, 3, 0, 9, 1, '+'},
      // Point (-45, -45), long path, 12 UTC, 21.3 MHz: -14.348503 -> -14 dB: "1".
      {1, 1, 1, 12, 3, '1'},
      // Point (-45, 135), long path, 15 UTC, 14.2 MHz: -60.957187 -> -61 dB: blank.
      {1, 3, 1, 15, 2, ' '},
      // Point (45, -135), short path, 6 UTC, 21.3 MHz: -1.271876 -> -1 dB: "3".
      {0, 0, 0, 6, 3, '3'},
  };
  const ProgramRun r = runFixtureCircuit("tokyo-map-2x4");
  ASSERT_EQ(r.program.exitStatus, 0);
  const std::string header = "ionhop 2 4 3\n";
  ASSERT_EQ(r.output.substr(0, header.size()), header);
  const std::string body = r.output.substr(header.size());
  for (const Case& c : cases) {
    const std::size_t offset = static_cast<std::size_t>(
        (((c.row * 4 + c.column) * 2 + c.path) * 24 + (c.hour - 1)) * 3 + (c.freq - 1));
    ASSERT_LT(offset, body.size());
    EXPECT_EQ(body[offset], c.expected) << "offset " << offset;
  }
}

// The map file of a 2 x 4 grid: its header, 16 records of 72 characters, no
// newline at the end; each grid point's pair of records is what a report for
// site 2 at that point shows in S-units, so the grid points, their order and
// the record order are those of the sweep (rows north to south, columns west to
// east, short path first).
TEST(EndToEnd, MapRecordsAreTheReportsAtTheGridPoints) {
  const std::string circuit = circuitFile("tokyo-map-2x4.txt");
  const ProgramRun map = runCircuitText("e2e-map", circuit);
  ASSERT_EQ(map.program.exitStatus, 0);
  const std::string header = "ionhop 2 4 3\n";
  ASSERT_EQ(map.output.substr(0, header.size()), header);
  const std::string body = map.output.substr(header.size());
  ASSERT_EQ(body.size(), 16u * 72u);
  EXPECT_EQ(body.find_first_not_of(" 0123456789+"), std::string::npos);

  const double gridLatDeg[] = {45, -45};
  const double gridLongDeg[] = {-135, -45, 45, 135};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) {
      std::ostringstream atPoint;
      atPoint << circuit << "[Output] Normal\n[S-Signal] Y\n[Lat2] " << gridLatDeg[i]
              << "\n[Long2] " << gridLongDeg[j] << "\n";
      const ProgramRun report = runCircuitText("e2e-point", atPoint.str());
      ASSERT_EQ(report.program.exitStatus, 0);
      const std::size_t point = static_cast<std::size_t>(i * 4 + j);
      EXPECT_EQ(body.substr(point * 144, 144), mapRecordsOfReport(report.output, 3))
          << "grid point " << gridLatDeg[i] << ", " << gridLongDeg[j];
    }
  }
}

TEST(EndToEnd, SignalPresentationDoesNotChangeTheMap) {
  const std::string circuit = circuitFile("tokyo-map-2x4.txt");
  const ProgramRun sUnits = runCircuitText("e2e-sunits", circuit + "[S-Signal] Y\n");
  const ProgramRun decibels = runCircuitText("e2e-db", circuit + "[S-Signal] N\n");
  ASSERT_EQ(sUnits.program.exitStatus, 0);
  ASSERT_EQ(decibels.program.exitStatus, 0);
  EXPECT_EQ(sUnits.output.size(), 13u + 1152u);
  EXPECT_TRUE(sUnits.output == decibels.output);
}

TEST(EndToEnd, MapWithoutUserFrequencyIsTheHeaderAlone) {
  const ProgramRun r = runCircuitText("e2e-nofreq",
                               "[Month] 9\n[SSN] 120\n[Lat1] 35.68\n[Long1] 139.69\n"
                               "[Power] 1000\n[Output] Map\n[Nb-Lat] 2\n[Nb-Long] 4\n");
  EXPECT_EQ(r.program.exitStatus, 0);
  EXPECT_EQ(r.output, "ionhop 2 4 0\n");
}

// Progress after each grid point: the truncated percentage in four characters,
// each overwriting the last with four backspaces; then the timing line.
TEST(EndToEnd, MapProgressAndTimingOnStandardError) {
  struct Case {
    const char* grid;
    const char* progress;
    const char* points;
  };
  const Case cases[] = {
      {"[Nb-Lat] 2\n[Nb-Long] 4\n",
       "\n\b\b\b\b 12%\b\b\b\b 25%\b\b\b\b 37%\b\b\b\b 50%\b\b\b\b 62%\b\b\b\b 75%"
       "\b\b\b\b 87%\b\b\b\b100%",
       "8"},
      {"", "\n\b\b\b\b100%", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const ProgramRun r = runCircuitText("e2e-progress", "[Month] 9\n[SSN] 120\n[Lat1] 35.68\n"
                                                 "[Long1] 139.69\n[Power] 1000\n[Percent] 50\n[Output] Map\n"
                                                 "[Freq01] 14.2\n" +
                                                     std::string(c.grid));
    EXPECT_EQ(r.program.exitStatus, 0);
    EXPECT_EQ(r.program.standardOutput, "");
    const std::string& err = r.program.standardError;
    const std::string progress = c.progress;
    ASSERT_EQ(err.substr(0, progress.size()), progress);
    // The points-per-second figure is left free: the sweep may end within its
    // first second.
    const std::regex timing(std::string("\b\b\b\bTime: [0-9]+ sec,  pts: ") + c.points +
                            ",  pts/s: [^\n]+\n");
    EXPECT_TRUE(std::regex_match(err.substr(progress.size()), timing))
        << err.substr(progress.size());
  }
}

// A map without grid keys has one point, at latitude 0 and longitude 0, whatever
// site 2 the file gives.
TEST(EndToEnd, DefaultGridIsOnePointAtTheOrigin) {
  const std::string circuit =
      "[Month] 4\n[SSN] 40\n[Lat1] 48.0\n[Long1] 11.0\n[Lat2] 20\n[Long2] 30\n"
      "[Power] 100\n[Percent] 50\n[MinAngle] 3\n[Output] Map\n"
      "[Freq01] 3.5\n[Freq02] 7.0\n[Freq03] 14.0\n";
  const ProgramRun map = runCircuitText("e2e-default-grid", circuit);
  ASSERT_EQ(map.program.exitStatus, 0);
  const std::string header = "ionhop 1 1 3\n";
  ASSERT_EQ(map.output.substr(0, header.size()), header);
  const std::string records = map.output.substr(header.size());
  ASSERT_EQ(records.size(), 2u * 72u);

  const ProgramRun atOrigin =
      runCircuitText("e2e-origin", circuit + "[Output] Normal\n[Lat2] 0\n[Long2] 0\n");
  const ProgramRun atFileSite = runCircuitText("e2e-file-site", circuit + "[Output] Normal\n");
  ASSERT_EQ(atOrigin.program.exitStatus, 0);
  ASSERT_EQ(atFileSite.program.exitStatus, 0);
  EXPECT_EQ(records, mapRecordsOfReport(atOrigin.output, 3));
  // The comparison tells the two sites apart.
  EXPECT_NE(records, mapRecordsOfReport(atFileSite.output, 3));
}

// Names of 22 to 24 characters read from the file print in full on the
// circuit line of all four sections, the receiver's pushing " Date" to the
// right; a longer name in the file is kept to its first 24 bytes.
TEST(EndToEnd, LongNamesPrintInFullOnTheCircuitLine) {
  const std::string circuit =
      "[Month] 7\n[Year] 2025\n[SSN] 60\n[Lat1] -33.87\n[Long1] 151.21\n"
      "[Lat2] -41.29\n[Long2] 174.78\n[Power] 400\n[Percent] 50\n[MinAngle] 1\n"
      "[Freq01] 14.2\n";
  struct Case {
    std::string txLine, rxLine, circuitLine;
  } cases[] = {
      {"[TXName] Sydney Kingsford Smith Ap\n", "[RXName] Wellington Intl Airport\n",
       "Circuit : Sydney Kingsford Smith A - Wellington Intl Airport Date    : JULY 2025"},
      {"[TXName] Sydney Harbour Bridge TX\n", "[RXName] Wellington Harbour Radio\n",
       "Circuit : Sydney Harbour Bridge TX - Wellington Harbour Radio Date    : JULY 2025"},
      {"[TXName] Sydney Kingsford Smith\n", "[RXName] Wellington Airport NZL\n",
       "Circuit : Sydney Kingsford Smith   - Wellington Airport NZL Date    : JULY 2025"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runCircuitText("e2e-long-names", circuit + c.txLine + c.rxLine);
    ASSERT_EQ(run.program.exitStatus, 0) << run.program.standardError;
    std::size_t lines = 0;
    for (std::size_t at = run.output.find("Circuit : "); at != std::string::npos;
         at = run.output.find("Circuit : ", at + 1)) {
      EXPECT_EQ(run.output.substr(at, run.output.find('\n', at) - at), c.circuitLine);
      ++lines;
    }
    EXPECT_EQ(lines, 4u);
  }
}

}  // namespace
}  // namespace ionhop
