#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ionhop/Noise.h"

namespace ionhop {
namespace {

std::string shippedFile(int month) {
  char name[32];
  std::snprintf(name, sizeof name, "/data/noise/coeff%02d.asc", month);
  return std::string(IONHOP_SOURCE_DIR) + name;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// First and last values of each record as the shipped January file prints them.
TEST(NoiseCoefficients, ShippedFilesParseWithTheirRecordsInFortranOrder) {
  for (int month = 1; month <= 12; ++month) {
    const NoiseCoefficients c = readNoiseCoefficients(shippedFile(month));
    EXPECT_EQ(c.month, month);
  }
  const NoiseCoefficients jan = readNoiseCoefficients(shippedFile(1));
  EXPECT_DOUBLE_EQ(jan.dud[0], 0.60209268);    // DUD(1,1,1), line 10
  EXPECT_DOUBLE_EQ(jan.dud[5], 0.21340640);    // DUD(1,2,1): sixth value of line 10
  EXPECT_DOUBLE_EQ(jan.fam[0], 0.51464401e-02);  // FAM(1,1), line 61
  EXPECT_DOUBLE_EQ(jan.fam[11], -0.62582140e+01);  // FAM(12,1), end of line 62
}

// The noise records repeat within each season: 12-1-2, 3-4-5, 6-7-8, 9-10-11.
TEST(NoiseCoefficients, MonthsOfOneSeasonHoldTheSameNoise) {
  const int seasons[4][3] = {{12, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}};
  for (const auto& season : seasons) {
    const NoiseCoefficients a = readNoiseCoefficients(shippedFile(season[0]));
    for (int i = 1; i < 3; ++i) {
      const NoiseCoefficients b = readNoiseCoefficients(shippedFile(season[i]));
      EXPECT_EQ(a.fakp, b.fakp) << season[i];
      EXPECT_EQ(a.fam, b.fam) << season[i];
      EXPECT_EQ(a.dud, b.dud) << season[i];
    }
  }
  EXPECT_NE(readNoiseCoefficients(shippedFile(1)).fakp, readNoiseCoefficients(shippedFile(6)).fakp);
}

// Damaged copies of the January file, each refused with the record named.
TEST(NoiseCoefficients, DamagedFilesAreRefusedNamingTheRecord) {
  const std::string good = fileText(shippedFile(1));
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  std::string noFakabp = good;
  noFakabp.replace(noFakabp.find("FAKABP(2,6)"), 11, "FAKABQ(2,6)");
  std::string shortFam = good;
  {
    // Drop the last line of FAM(14,12) (its values 163..168).
    const std::size_t header = shortFam.find("SYS(9,16,6)");
    const std::size_t lastLineStart = shortFam.rfind('\n', header - 2) + 1;
    shortFam.erase(lastLineStart, header - lastLineStart);
  }
  std::string badNumber = good;
  badNumber.replace(badNumber.find(".65778822E+00"), 13, ".65778822Q+00");
  std::string badMonth = good;
  badMonth.replace(0, 8, "month=13");
  const Case cases[] = {
      {"missing record", noFakabp, "no record FAKABP(2,6)"},
      {"short record", shortFam, "record FAM(14,12) holds 162 values, not 168"},
      {"not a number", badNumber, "record DUD(5,12,5), line 10: not a number"},
      {"month", badMonth, "is not 1..12"},
      {"empty", "", "does not begin with \"month=\""},
  };
  for (const Case& c : cases) {
    try {
      parseNoiseCoefficients(c.text, "copy.asc");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const NoiseDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("copy.asc"), std::string::npos) << c.what;
    }
  }
  EXPECT_THROW(readNoiseCoefficients("/nonexistent/coeff01.asc"), NoiseDataError);
}

TEST(NoiseCoefficients, MonthCacheServesTheShippedFiles) {
  EXPECT_EQ(noiseCoefficientsOfMonth(6).fakp, readNoiseCoefficients(shippedFile(6)).fakp);
  EXPECT_EQ(&noiseCoefficientsOfMonth(6), &noiseCoefficientsOfMonth(6));
  EXPECT_THROW(noiseCoefficientsOfMonth(0), std::out_of_range);
  EXPECT_THROW(noiseCoefficientsOfMonth(13), std::out_of_range);
}

}  // namespace
}  // namespace ionhop
