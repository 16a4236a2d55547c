#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "cli/MapSweep.h"
#include "support/ReportText.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::mapRecordsOfReport;
using testing::readFile;
using testing::runIonhopIn;
using testing::writeFile;

// ------------------------------------------------------- progress and rate

// Percentages of grids beyond the 16-bit product: a 1-degree world grid has
// 64800 points, whose 16-bit product would be -736.
TEST(MapSweepFigures, ProgressOfLargeGrids) {
  struct Case {
    std::int64_t done, count;
    int percent;  // (100 x done) / count, truncated
  } cases[] = {
      {1, 64800, 0},       {648, 64800, 1},      {32400, 64800, 50},
      {64799, 64800, 99},  {64800, 64800, 100},  {1, 8, 12},
      {7, 8, 87},          {1073741823, 1073741823, 100},  // 32767 x 32767 points
      {536870912, 1073741823, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressPercent(c.done, c.count), c.percent) << c.done << " of " << c.count;
}

TEST(MapSweepFigures, PointsPerSecondIsAlwaysFinite) {
  struct Case {
    std::int64_t points;
    double seconds;
    double rate;
  } cases[] = {
      {64800, 2.0, 32400.0},
      {1, 0.25, 4.0},
      {1, 0.0, 0.0},                                   // within no measurable time
      {1, -1.0, 0.0},                                  // a clock that went back
      {1, std::numeric_limits<double>::denorm_min(), 0.0},  // 1 / 5e-324 overflows
      {8, std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases) {
    const double rate = pointsPerSecond(c.points, c.seconds);
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_EQ(rate, c.rate) << c.points << " points in " << c.seconds << " s";
  }
}

// ------------------------------------------------------- whole runs

// 2 x 16400 = 32800 points, above the 16-bit range: the point count, the
// percentages and the rate come out right and finite.
TEST(MapSweepRun, GridOfMoreThan32767Points) {
  const auto dir = makeScratchDirWithCoefficients("large-grid");
  // No user frequency: every point is predicted, the records are empty.
  writeFile(dir / "circuit.txt",
            "[Month] 6\n[SSN] 50\n[Percent] 50\n[Power] 1000\n[Lat1] 51.5\n[Long1] -0.12\n"
            "[Output] Map\n"
            "[Nb-Lat] 2\n[Nb-Long] 16400\n");
  const auto r = runIonhopIn(dir, {"circuit.txt", "out.map"});
  ASSERT_EQ(r.exitStatus, 0);
  EXPECT_EQ(readFile(dir / "out.map"), "ionhop 2 16400 0\n");

  const std::string& err = r.standardError;
  // After point n the percentage (100 n) / 32800: 0 % for the first 328
  // points, 1 % from point 328, 50 % from 16400, 100 % at the last.
  std::vector<std::string> progress;
  std::size_t at = 1;
  while (err.compare(at, 4, "\b\b\b\b") == 0 && err.compare(at + 4, 4, "Time") != 0) {
    progress.push_back(err.substr(at + 4, 4));
    at += 8;
  }
  ASSERT_EQ(progress.size(), 32800u);
  EXPECT_EQ(progress[0], "  0%");
  EXPECT_EQ(progress[327], "  1%");
  EXPECT_EQ(progress[326], "  0%");
  EXPECT_EQ(progress[16399], " 50%");
  EXPECT_EQ(progress[32798], " 99%");
  EXPECT_EQ(progress[32799], "100%");
  const std::regex timing("\b\b\b\bTime: [0-9]+ sec,  pts: 32800,  pts/s: [0-9]+\\.[0-9]{2}\n");
  EXPECT_TRUE(std::regex_match(err.substr(at), timing)) << err.substr(at);
  std::filesystem::remove_all(dir);
}

// A grid point on site 1 or on its antipode has no great-circle path: it is
// taken 0.01 degree of latitude toward the equator (northward from the
// equator itself), so its records are the prediction for that place.
TEST(MapSweepRun, GridPointOnSite1OrItsAntipode) {
  const std::string common = "[Month] 3\n[SSN] 80\n[Power] 1000\n[MinAngle] 3\n[Output] Map\n"
                             "[Freq01] 7.1\n[Freq02] 14.2\n[Freq03] 21.3\n";
  struct MovedPoint {
    int index;         // position of the point in the sweep
    double lat2Deg;    // where it is predicted
    double long2Deg;
  };
  struct Case {
    const char* name;
    std::string site1AndGrid;
    int pointCount;
    std::vector<MovedPoint> moved;
  } cases[] = {
      // The default 1 x 1 grid has its one point at 0, 0.
      {"default grid on site 1", "[Lat1] 0\n[Long1] 0\n", 1, {{0, 0.01, 0.0}}},
      {"default grid on the antipode", "[Lat1] 0\n[Long1] 180\n", 1, {{0, 0.01, 0.0}}},
      {"default grid on the antipode west", "[Lat1] 0\n[Long1] -180\n", 1, {{0, 0.01, 0.0}}},
      // 2 x 4 grid: the first point (45, -135) is site 1, the seventh
      // (-45, 45) its antipode.
      {"2 x 4 grid", "[Lat1] 45\n[Long1] -135\n[Nb-Lat] 2\n[Nb-Long] 4\n", 8,
       {{0, 45.0 - 0.01, -135.0}, {6, -45.0 + 0.01, 45.0}}},
  };
  constexpr std::size_t kRecordPairChars = 2 * 24 * 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = makeScratchDirWithCoefficients("on-site1");
    writeFile(dir / "circuit.txt", common + c.site1AndGrid);
    const auto map = runIonhopIn(dir, {"circuit.txt", "out.map"});
    ASSERT_EQ(map.exitStatus, 0) << map.standardError;
    const std::string mapText = readFile(dir / "out.map");
    const std::size_t headerEnd = mapText.find('\n') + 1;
    ASSERT_EQ(mapText.size() - headerEnd,
              kRecordPairChars * static_cast<std::size_t>(c.pointCount));

    for (const MovedPoint& p : c.moved) {
      char site2[96];
      std::snprintf(site2, sizeof site2, "[Lat2] %.17g\n[Long2] %.17g\n", p.lat2Deg, p.long2Deg);
      writeFile(dir / "circuit.txt",
                common + c.site1AndGrid + "[Output] Normal\n[S-Signal] Y\n" + site2);
      const auto report = runIonhopIn(dir, {"circuit.txt", "out.txt"});
      ASSERT_EQ(report.exitStatus, 0) << report.standardError;
      const std::string records =
          mapText.substr(headerEnd + kRecordPairChars * static_cast<std::size_t>(p.index),
                         kRecordPairChars);
      EXPECT_EQ(records, mapRecordsOfReport(readFile(dir / "out.txt"), 3))
          << "point " << p.index;
      // A real prediction: some hours carry a signal.
      EXPECT_NE(records.find_first_not_of(' '), std::string::npos);
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace ionhop
