// Replays the request fuzzer's inputs through the check the target makes:
// the seeds it starts from (fuzz/seeds/request/) and every input it has found
// to fail, kept under tests/fixtures/fuzz/request_fuzzer/ once its fault is
// mended.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RequestInputCheck.h"
#include "support/FixtureFiles.h"

namespace ionhop {
namespace {

namespace fs = std::filesystem;

using testing::filesIn;

const Coefficients& testCoefficients() {
  static const Coefficients c =
      loadCoefficients(std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat");
  return c;
}

TEST(RequestFuzzRegression, SeedsAndFoundInputs) {
  const auto files = filesIn({fs::path(IONHOP_SOURCE_DIR) / "fuzz" / "seeds" / "request",
                              fs::path(IONHOP_FIXTURE_DIR) / "fuzz" / "request_fuzzer"});
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzzcheck::requestInputProblem(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), testCoefficients()),
              "")
        << file;
  }
}

}  // namespace
}  // namespace ionhop
