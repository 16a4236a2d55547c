#pragma once

#include <filesystem>
#include <string>

#include "ccir/CcirHourlyGrid.h"

// The CCIR maps of the source tree (data/ccir), or of $IONHOP_CCIR_DIR when
// set, for the tests of the map evaluation and of the ccir method. The data
// is part of the repository: a test that needs it fails, saying where it
// looked, when it is not there.
namespace ionhop::testing {

inline bool haveCcirData() { return std::filesystem::exists(ccirDataDir() + "/ccir11.asc"); }

inline std::string missingCcirDataMessage(const std::string& what) {
  return "CCIR data not found in " + ccirDataDir() +
         " (data/ccir of the source tree, or set IONHOP_CCIR_DIR to the directory of "
         "ccirNN.asc and modip/); cannot check " +
         what;
}

}  // namespace ionhop::testing

// Fails the current test, naming what it would have checked, when the CCIR
// data is absent.
#define IONHOP_SKIP_WITHOUT_CCIR_DATA(what) \
  if (!::ionhop::testing::haveCcirData())   \
  GTEST_FAIL() << ::ionhop::testing::missingCcirDataMessage(what)
