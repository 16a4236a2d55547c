#pragma once

// Coefficient files for tests: the six tables are given as functions of their
// lookup indices and written in the file's own order, whose nesting is the
// reverse of the lookup order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "coefficients/CoefficientFile.h"
#include "coefficients/CoefficientTables.h"

namespace ionhop::test {

struct CoefficientValues {
  std::function<long(int hour, int season, int level, int band)> foF2Hour;
  std::function<long(int season, int level)> foF2Polar;
  std::function<long(int month, int band, int level)> foF2Month;
  std::function<long(int hour, int level, int latPoint)> m3000Hour;
  std::function<long(int band, int seasonPoint)> m3000Noon;
  std::function<long(int block, int latClass, int seasonClass)> fotRatio;
};

// The signed word a file holds for a northern and a southern byte.
inline long packWord(int north, int south) {
  const long u = 256L * north + south;
  return u >= 32768 ? u - 65536 : u;
}

// Tables in which nothing varies: foF2 = 100 x 50 kHz = 5 MHz in both
// hemispheres, M(3000)F2 = 3.00, no noon increment, FOT ratio 1.00.
inline CoefficientValues plainValues() {
  CoefficientValues v;
  v.foF2Hour = [](int, int, int, int) { return packWord(100, 100); };
  v.foF2Polar = [](int, int) { return packWord(100, 100); };
  v.foF2Month = [](int, int, int) { return packWord(50, 50); };
  v.m3000Hour = [](int, int, int) { return 300L; };
  v.m3000Noon = [](int, int) { return 0L; };
  v.fotRatio = [](int, int, int) { return 100L; };
  return v;
}

inline std::vector<long> numbersInFileOrder(const CoefficientValues& v) {
  std::vector<long> n;
  for (int band = 1; band <= 4; ++band)
    for (int level = 1; level <= 2; ++level)
      for (int season = 1; season <= 4; ++season)
        for (int hour = 1; hour <= 24; ++hour) n.push_back(v.foF2Hour(hour, season, level, band));
  for (int level = 1; level <= 2; ++level)
    for (int season = 1; season <= 4; ++season) n.push_back(v.foF2Polar(season, level));
  for (int level = 1; level <= 2; ++level)
    for (int band = 1; band <= 10; ++band)
      for (int month = 1; month <= 12; ++month) n.push_back(v.foF2Month(month, band, level));
  for (int latPoint = 1; latPoint <= 2; ++latPoint)
    for (int level = 1; level <= 2; ++level)
      for (int hour = 1; hour <= 24; ++hour) n.push_back(v.m3000Hour(hour, level, latPoint));
  for (int seasonPoint = 1; seasonPoint <= 2; ++seasonPoint)
    for (int band = 1; band <= 10; ++band) n.push_back(v.m3000Noon(band, seasonPoint));
  for (int seasonClass = 1; seasonClass <= 3; ++seasonClass)
    for (int latClass = 1; latClass <= 3; ++latClass)
      for (int block = 1; block <= 4; ++block)
        n.push_back(v.fotRatio(block, latClass, seasonClass));
  return n;
}

enum class Layout { kOnePerLine, kOneLine, kTabsAndBlankLines, kCrLfRows };

inline std::string layoutText(const std::vector<long>& numbers, Layout layout) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    text += std::to_string(numbers[i]);
    switch (layout) {
      case Layout::kOnePerLine: text += "\n"; break;
      case Layout::kOneLine: text += " "; break;
      case Layout::kTabsAndBlankLines: text += (i % 7 == 6) ? "\n\n\t " : "\t"; break;
      case Layout::kCrLfRows: text += (i % 12 == 11) ? "\r\n" : "  "; break;
    }
  }
  return text;
}

// A fresh directory for the running test, of this process alone: the same
// test may run at once from two build trees.
inline std::filesystem::path testDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ionhop-tests" /
                              (std::string(info->test_suite_name()) + "." + info->name() + "." +
                               std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Writes text to a file of the given name in the running test's directory.
inline std::string writeTestFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = testDirectory() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Tables read through the loader's reader from a file of the given values.
// Model tests isolate single terms with tables that no run accepts (zero
// bytes, levels far apart), so the check over the accepted inputs is left out.
inline CoefficientTables loadTables(const CoefficientValues& v) {
  const std::string path =
      writeTestFile("zormuf2.dat", layoutText(numbersInFileOrder(v), Layout::kOnePerLine));
  CoefficientTables tables;
  const CoefficientLoadResult r = readCoefficients(path.c_str(), tables);
  EXPECT_TRUE(r.ok) << r.message;
  return tables;
}

// The tables of the test coefficient file (tests/fixtures/zormuf2-test.dat),
// loaded once for the whole test program.
inline const CoefficientTables& fixtureTables() {
  static const CoefficientTables tables = [] {
    CoefficientTables t;
    const std::string path = std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat";
    const CoefficientLoadResult r = loadCoefficients(path.c_str(), t);
    EXPECT_TRUE(r.ok) << r.message;
    return t;
  }();
  return tables;
}

}  // namespace ionhop::test
