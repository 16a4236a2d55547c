#include "cli/MapSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "coefficients/CoefficientFile.h"
#include "support/CoefficientFileWriter.h"
#include "support/TestCircuits.h"
#include "driver/Prediction.h"
#include "ionhop/Format.h"

namespace ionhop {
namespace {

const CoefficientTables& testTables() { return test::fixtureTables(); }

// A completed map circuit from site 1 with the given grid and user frequencies.
Circuit mapCircuit(double lat1, double long1, int month, double sunspotNumber,
                   int percentOfTime, std::int16_t rows, std::int16_t cols,
                   const std::vector<double>& userFreqMhz) {
  return test::circuitOf({.month = static_cast<std::int16_t>(month),
                          .ssn = sunspotNumber,
                          .lat1 = lat1,
                          .long1 = long1,
                          .percentOfTime = static_cast<std::int16_t>(percentOfTime),
                          .userFreqMhz = userFreqMhz,
                          .mapMode = true,
                          .gridRows = rows,
                          .gridCols = cols});
}

std::string readAll(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

struct SweepOutput {
  std::string map;
  std::string console;
  bool ok = false;
};

SweepOutput sweepWith(const Circuit& circuit, unsigned threadCount) {
  RunState run;
  run.outFile = std::tmpfile();
  std::FILE* console = std::tmpfile();
  SweepOutput r;
  r.ok = runMapSweep(circuit, testTables(), run, threadCount, console);
  r.map = readAll(run.outFile);
  r.console = readAll(console);
  std::fclose(run.outFile);
  std::fclose(console);
  return r;
}

// The console text without the timing line, whose seconds and rate are measured.
std::string progressOf(const std::string& console) {
  const std::size_t t = console.find("\b\b\b\bTime: ");
  return t == std::string::npos ? console : console.substr(0, t);
}

// The sweep as the map layout defines it, one grid point after the other:
// latitudes from 90 - step / 2 down by repeated subtraction while >= -90,
// longitudes from step / 2 - 180 up by repeated addition while < 180, and one
// progress text "\b\b\b\b%3d%%" of the truncated percentage after each point.
SweepOutput definedSweep(const Circuit& circuit) {
  const double latStep = 180.0 / circuit.gridLatCount;
  const double longStep = 360.0 / circuit.gridLongCount;
  const long long points = static_cast<long long>(circuit.gridLatCount) * circuit.gridLongCount;
  Circuit point = circuit;
  // The map file holds no reception: each point's prediction computes none.
  point.reception.enabled = false;
  SweepOutput r;
  long long done = 0;
  for (double lat = 90.0 - 0.5 * latStep; lat >= -90.0; lat = lat - latStep) {
    for (double lon = 0.5 * longStep + (-180.0); lon < 180.0; lon = longStep + lon) {
      // Each point a prediction of its own, its records from its data.
      point.lat2 = lat;
      point.long2 = lon;
      appendMapRecords(circuit, coveragePointOf(predict(point, testTables())), r.map);
      ++done;
      char text[16];
      std::snprintf(text, sizeof text, "\b\b\b\b%3d%%", static_cast<int>(100 * done / points));
      r.console += text;
    }
  }
  r.ok = true;
  return r;
}

// The 2 x 4 grid of the map layout: 2 rows and 4 columns are the points
// (45, -135), (45, -45), (45, 45), (45, 135), then the same longitudes at -45.
TEST(SweepGrid, TwoByFourCellCentres) {
  Circuit c;
  c.gridLatCount = 2;
  c.gridLongCount = 4;
  RunState run;
  const SweepGrid g = sweepGridOf(c, run);
  EXPECT_EQ(g.rowLatDeg, (std::vector<double>{45.0, -45.0}));
  EXPECT_EQ(g.colLongDeg, (std::vector<double>{-135.0, -45.0, 45.0, 135.0}));
  EXPECT_EQ(run.gridPointCount, 8);
}

// Each count gives that many cell centres, within rounding of
// 90 - (i + 0.5) x 180 / n and -180 + (j + 0.5) x 360 / n, and each centre is
// the previous one plus or minus the step: a row or column is never lost or
// added by the rounding of the repeated additions.
TEST(SweepGrid, CountsAndCentresForManySizes) {
  for (const std::int16_t n : {1, 3, 7, 36, 72, 128, 180, 257, 360, 1000, 32767}) {
    Circuit c;
    c.gridLatCount = n;
    c.gridLongCount = n;
    RunState run;
    const SweepGrid g = sweepGridOf(c, run);
    ASSERT_EQ(g.rowLatDeg.size(), static_cast<std::size_t>(n)) << "rows of " << n;
    ASSERT_EQ(g.colLongDeg.size(), static_cast<std::size_t>(n)) << "columns of " << n;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(g.rowLatDeg[i], 90.0 - (i + 0.5) * 180.0 / n, 1e-9);
      EXPECT_NEAR(g.colLongDeg[i], -180.0 + (i + 0.5) * 360.0 / n, 1e-9);
    }
    EXPECT_EQ(g.rowLatDeg[0], 90.0 - 0.5 * (180.0 / n));
    EXPECT_EQ(g.colLongDeg[0], 0.5 * (360.0 / n) + (-180.0));
    const double latStepDeg = 180.0 / n, longStepDeg = 360.0 / n;
    for (int i = 1; i < n; ++i) {
      EXPECT_EQ(g.rowLatDeg[i], g.rowLatDeg[i - 1] - latStepDeg);
      EXPECT_EQ(g.colLongDeg[i], longStepDeg + g.colLongDeg[i - 1]);
    }
  }
}

// Seven columns: repeated addition of 360 / 7 and multiplication of the index
// part company in the last bits, and the sweep takes the additions.
TEST(SweepGrid, RepeatedAdditionNotIndexMultiplication) {
  Circuit c;
  c.gridLatCount = 7;
  c.gridLongCount = 7;
  RunState run;
  const SweepGrid g = sweepGridOf(c, run);
  const double step = 360.0 / 7;
  int differing = 0;
  double lon = 0.5 * step + (-180.0);
  for (int j = 0; j < 7; ++j, lon = step + lon) {
    EXPECT_EQ(g.colLongDeg[j], lon);
    if (lon != -180.0 + (j + 0.5) * step) ++differing;
  }
  EXPECT_GT(differing, 0) << "the example no longer tells the two ways apart";
}

// Zero rows or columns: no grid point, no progress, only the timing line.
TEST(MapSweep, EmptyGridWritesNothing) {
  for (const auto& [rows, cols] : {std::pair<std::int16_t, std::int16_t>{0, 4}, {3, 0}, {0, 0}}) {
    const Circuit c = mapCircuit(51.5, -0.12, 6, 100.0, 50, rows, cols, {7.1});
    for (const unsigned threads : {1u, 4u}) {
      const SweepOutput r = sweepWith(c, threads);
      EXPECT_TRUE(r.ok);
      EXPECT_EQ(r.map, "");
      EXPECT_EQ(progressOf(r.console), "");
      EXPECT_EQ(r.console.rfind("\b\b\b\bTime: ", 0), 0u);
    }
  }
}

// The 2 x 4 grid of the map layout: the progress reads 12%, 25%,
// 37%, 50%, 62%, 75%, 87%, 100% and 16 records of 24 x 3 characters follow.
TEST(MapSweep, TwoByFourProgressAndSize) {
  const Circuit c = mapCircuit(35.7, 139.7, 8, 100.0, 50, 2, 4, {7.1, 14.2, 21.2});
  for (const unsigned threads : {1u, 3u}) {
    const SweepOutput r = sweepWith(c, threads);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.map.size(), 16u * 72u);
    EXPECT_EQ(progressOf(r.console),
              "\b\b\b\b 12%\b\b\b\b 25%\b\b\b\b 37%\b\b\b\b 50%"
              "\b\b\b\b 62%\b\b\b\b 75%\b\b\b\b 87%\b\b\b\b100%");
    EXPECT_NE(r.console.find("pts: 8,"), std::string::npos);
  }
}

// A map file that takes no byte (the full device, unbuffered): the sweep
// stops at its first write, prints no progress for the point it could not
// write and no timing line, and returns false, with one thread or several.
TEST(MapSweep, StopsAtTheFirstFailedWrite) {
  const Circuit c = mapCircuit(51.5, -0.12, 6, 100.0, 50, 20, 40, {7.1, 14.2});
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    RunState run;
    run.outFile = std::fopen("/dev/full", "w");
    if (run.outFile == nullptr) GTEST_SKIP() << "no /dev/full";
    std::setvbuf(run.outFile, nullptr, _IONBF, 0);
    std::FILE* console = std::tmpfile();
    EXPECT_FALSE(runMapSweep(c, testTables(), run, threads, console));
    EXPECT_EQ(readAll(console), "");
    EXPECT_EQ(run.gridPointsDone, 0);
    std::fclose(run.outFile);
    std::fclose(console);
  }
}

// A map file with room for ten and a half grid points: ten points are
// written and counted in the progress, exactly as the point-by-point sweep
// has them, then the sweep stops without the timing line and returns false,
// with one thread or several.
TEST(MapSweep, StopsAfterTheLastPointThatFits) {
  const Circuit c = mapCircuit(-33.9, 151.2, 3, 60.0, 50, 6, 12, {7.0, 14.0});
  const SweepOutput expected = definedSweep(c);
  const std::size_t pointBytes = 2 * 24 * 2;  // two records of 24 hours x 2 frequencies
  const std::size_t progressBytes = 8;        // "\b\b\b\b%3d%%"
  ASSERT_EQ(expected.map.size(), 72 * pointBytes);
  for (const unsigned threads : {1u, 3u, 15u}) {
    SCOPED_TRACE(threads);
    std::vector<char> room(10 * pointBytes + pointBytes / 2);
    RunState run;
    run.outFile = fmemopen(room.data(), room.size(), "w");
    ASSERT_NE(run.outFile, nullptr);
    std::setvbuf(run.outFile, nullptr, _IONBF, 0);
    std::FILE* console = std::tmpfile();
    EXPECT_FALSE(runMapSweep(c, testTables(), run, threads, console));
    EXPECT_EQ(run.gridPointsDone, 10);
    EXPECT_TRUE(std::string(room.data(), 10 * pointBytes) ==
                expected.map.substr(0, 10 * pointBytes));
    EXPECT_EQ(readAll(console), expected.console.substr(0, 10 * progressBytes));
    std::fclose(run.outFile);
    std::fclose(console);
  }
}

// A map file that refuses one write, the one that would take it past
// limitBytes, and takes every write before and after it.
struct OnceFailingFile {
  std::string bytes;
  std::size_t limitBytes = 0;
  bool failed = false;
};

ssize_t writeOnceFailing(void* cookie, const char* data, std::size_t n) {
  auto& f = *static_cast<OnceFailingFile*>(cookie);
  if (!f.failed && f.bytes.size() + n > f.limitBytes) {
    f.failed = true;
    return 0;  // nothing written: an error
  }
  f.bytes.append(data, n);
  return static_cast<ssize_t>(n);
}

// The write of the eleventh point fails once: nothing after it is written,
// though the file would take it, by any of the threads. Twenty rounds, as a
// thread that completes a block just after the failure is a matter of timing.
TEST(MapSweep, WritesNothingAfterTheFailedWrite) {
  const Circuit c = mapCircuit(40.7, -74.0, 11, 150.0, 50, 30, 60, {9.5});
  const SweepOutput expected = definedSweep(c);
  const std::size_t pointBytes = 2 * 24 * 1;  // two records of 24 hours x 1 frequency
  for (int round = 0; round < 20; ++round) {
    for (const unsigned threads : {1u, 4u, 15u}) {
      SCOPED_TRACE(threads);
      OnceFailingFile file;
      file.limitBytes = 10 * pointBytes + pointBytes / 2;
      RunState run;
      run.outFile = fopencookie(&file, "w", cookie_io_functions_t{nullptr, writeOnceFailing,
                                                                    nullptr, nullptr});
      ASSERT_NE(run.outFile, nullptr);
      std::setvbuf(run.outFile, nullptr, _IONBF, 0);
      std::FILE* console = std::tmpfile();
      EXPECT_FALSE(runMapSweep(c, testTables(), run, threads, console));
      std::fclose(run.outFile);
      EXPECT_EQ(run.gridPointsDone, 10);
      EXPECT_TRUE(file.bytes == expected.map.substr(0, 10 * pointBytes));
      EXPECT_EQ(readAll(console), expected.console.substr(0, 10 * 8));
      std::fclose(console);
    }
  }
}

struct SweepCase {
  const char* name;
  Circuit circuit;
};

// Test names and messages show the case by its name, not as raw bytes.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class EveryThreadCount : public ::testing::TestWithParam<SweepCase> {};

// The map file and the progress text of every thread count equal those of the
// point-by-point sweep of the map layout, byte for byte.
TEST_P(EveryThreadCount, GivesTheDefinedSweep) {
  const Circuit& circuit = GetParam().circuit;
  const SweepOutput expected = definedSweep(circuit);
  const std::size_t records =
      static_cast<std::size_t>(circuit.gridLatCount) * circuit.gridLongCount * 2;
  ASSERT_EQ(expected.map.size(), records * 24 * (circuit.freqCount - 1));
  for (const unsigned threads : {1u, 2u, 5u, 15u}) {
    SCOPED_TRACE(threads);
    const SweepOutput r = sweepWith(circuit, threads);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.map == expected.map) << "map files differ";
    EXPECT_TRUE(progressOf(r.console) == expected.console) << "progress differs";
  }
}

// Grids of several shapes and circuits. The last grid has more points (32896)
// than a 16-bit count can hold.
INSTANTIATE_TEST_SUITE_P(
    MapSweep, EveryThreadCount,
    ::testing::Values(
        SweepCase{"OneByOneLondon", mapCircuit(51.5, -0.12, 6, 100.0, 50, 1, 1, {7.1})},
        SweepCase{"SevenByThirteenSydneyZeroSlot",
                  mapCircuit(-33.9, 151.2, 3, 60.0, 50, 7, 13, {7.0, 0.0, 14.0})},
        SweepCase{"TenByTwentySiteOneAtPole",
                  mapCircuit(90.0, 0.0, 10, 120.0, 10, 10, 20, {10.1, 21.2})},
        SweepCase{"ThreeByHundredEquator",
                  mapCircuit(-0.5, -60.0, 2, 30.0, 90, 3, 100, {5.3, 9.9})},
        SweepCase{"NineByNineNoUserFrequency", mapCircuit(40.7, -74.0, 5, 50.0, 50, 9, 9, {})},
        SweepCase{"ThirtySixBySeventyTwoLondonFourBands",
                  mapCircuit(51.5, -0.12, 6, 100.0, 50, 36, 72, {7.1, 14.2, 21.2, 28.5})},
        SweepCase{"HundredTwentyEightBy257Johannesburg",
                  mapCircuit(-26.2, 28.05, 12, 10.0, 90, 128, 257, {14.2})}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ionhop
