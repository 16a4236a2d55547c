// Replays the inputs of the two fuzz targets through the same checks the
// targets make: the seeds they start from (fuzz/seeds/, the examples, the
// test coefficient file) and every input the fuzzer has found to fail,
// kept under tests/fixtures/fuzz/<target>/ once its fault is mended.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CircuitInputCheck.h"
#include "CoefficientInputCheck.h"
#include "CoefficientPredictCheck.h"
#include "support/FixtureFiles.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

namespace fs = std::filesystem;

using testing::filesIn;

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  const std::string text = testing::readFile(file);
  return {text.begin(), text.end()};
}

const fs::path kSource = IONHOP_SOURCE_DIR;
const fs::path kFixtures = IONHOP_FIXTURE_DIR;

TEST(FuzzRegression, CircuitInputs) {
  CoefficientTables tables;
  const CoefficientLoadResult loaded =
      loadCoefficients((kFixtures / "zormuf2-test.dat").c_str(), tables);
  ASSERT_TRUE(loaded.ok) << loaded.message;

  const auto files = filesIn({kSource / "fuzz" / "seeds" / "circuit", kSource / "examples",
                              kFixtures / "circuits", kFixtures / "fuzz" / "circuit_fuzzer"});
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& file : files) {
    const auto bytes = bytesOf(file);
    EXPECT_EQ(fuzzcheck::circuitInputProblem(bytes.data(), bytes.size(), tables), "")
        << file;
  }
}

// Byte strings no file list holds: empty, a NUL, an unterminated key, a
// line far longer than a piece, a key repeated in one line.
TEST(FuzzRegression, CircuitEdgeBytes) {
  CoefficientTables tables;
  ASSERT_TRUE(loadCoefficients((kFixtures / "zormuf2-test.dat").c_str(), tables).ok);
  const std::string valid = "[Month] 6\n[Power] 100\n[Lat2] 10\n";
  const std::string inputs[] = {
      "",
      std::string(1, '\0'),
      "[Month",
      valid + std::string(500, '9') + "[SSN]",
      valid + "[Freq01] 7 [Freq02] 14 [Freq03]",
      valid + "[Output] Map\n[Nb-Lat] 1\n[Nb-Long] 32767\n[Lat1] 90\n[MinAngle] 89",
      valid + std::string("[SSN]\0 400\n", 11),
  };
  for (const std::string& input : inputs) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    EXPECT_EQ(fuzzcheck::circuitInputProblem(data, input.size(), tables), "") << input;
  }
}

TEST(FuzzRegression, CoefficientInputs) {
  std::vector<fs::path> files = filesIn({kFixtures / "fuzz" / "coefficient_fuzzer"});
  files.push_back(kFixtures / "zormuf2-test.dat");
  for (const fs::path& file : files) {
    const auto bytes = bytesOf(file);
    EXPECT_EQ(fuzzcheck::coefficientInputProblem(bytes.data(), bytes.size()), "") << file;
  }
}

// Coefficient files that are loaded and then used for predictions: the
// shipped file, the test file and every input the fuzzer has found (files
// the loader once accepted whose MUF became NaN and crashed the run).
TEST(FuzzRegression, CoefficientPredictInputs) {
  std::vector<fs::path> files = filesIn({kFixtures / "fuzz" / "coefficient_predict_fuzzer"});
  ASSERT_GE(files.size(), 1u);
  files.push_back(kFixtures / "zormuf2-test.dat");
  files.push_back(kSource / "data" / "zormuf2.dat");
  files.push_back(kSource / "data" / "zormuf2-maps.dat");
  for (const fs::path& file : files) {
    const auto bytes = bytesOf(file);
    EXPECT_EQ(fuzzcheck::coefficientPredictProblem(bytes.data(), bytes.size()), "") << file;
  }
}

}  // namespace
}  // namespace ionhop
