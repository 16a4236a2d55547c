#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Where the tests find the public CCIR maps, the modip grid and the decile
// factors: data/ccir of the source tree, which the build names, or the
// directory that the environment variable IONHOP_CCIR_DIR gives when set.
// The data is part of the repository, so a test that needs it fails, saying
// where it looked, when it is not there.
namespace ionhop::coeffs {

inline constexpr const char* kCcirDirVariable = "IONHOP_CCIR_DIR";

inline std::string ccirDataDir() {
  if (const char* dir = std::getenv(kCcirDirVariable); dir != nullptr && *dir != '\0') return dir;
  return IONHOP_CCIR_DIR;
}

inline bool haveCcirData() { return std::filesystem::exists(ccirDataDir() + "/ccir11.asc"); }

inline std::string missingCcirDataMessage(const std::string& what) {
  return "CCIR data not found in " + ccirDataDir() + " (data/ccir of the source tree, or set " +
         kCcirDirVariable + " to the directory of ccirNN.asc, modip/ and decile/); cannot check " +
         what;
}

}  // namespace ionhop::coeffs

// Fails the current test, naming what it would have checked, when the CCIR
// data is absent.
#define IONHOP_SKIP_WITHOUT_CCIR_DATA(what) \
  if (!::ionhop::coeffs::haveCcirData())    \
  GTEST_FAIL() << ::ionhop::coeffs::missingCcirDataMessage(what)
