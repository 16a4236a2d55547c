#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Where the tests find the public CCIR maps, the modip grid and the decile
// factors. They are not part of the repository: the build points at the
// shared data directory beside the source tree (../shared/data/ccir), and the
// environment variable IONHOP_CCIR_DIR, when set, points elsewhere. Tests that
// need the data skip, saying so, when it is not there (as on CI).
namespace ionhop::coeffs {

inline constexpr const char* kCcirDirVariable = "IONHOP_CCIR_DIR";

inline std::string ccirDataDir() {
  if (const char* dir = std::getenv(kCcirDirVariable); dir != nullptr && *dir != '\0') return dir;
  return IONHOP_CCIR_DIR;
}

inline bool haveCcirData() { return std::filesystem::exists(ccirDataDir() + "/ccir11.asc"); }

inline std::string missingCcirDataMessage(const std::string& what) {
  return "CCIR data not found in " + ccirDataDir() + " (set " + kCcirDirVariable +
         " to the directory of ccirNN.asc, modip/ and decile/); skipping " + what;
}

}  // namespace ionhop::coeffs

// Skips the current test, naming what it would have checked, when the CCIR
// data is absent.
#define IONHOP_SKIP_WITHOUT_CCIR_DATA(what) \
  if (!::ionhop::coeffs::haveCcirData())    \
  GTEST_SKIP() << ::ionhop::coeffs::missingCcirDataMessage(what)
