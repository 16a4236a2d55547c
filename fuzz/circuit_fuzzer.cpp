// Fuzz target: the bytes are a circuit file (see CircuitInputCheck.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CircuitInputCheck.h"

#ifndef IONHOP_FIXTURE_DIR
#error "IONHOP_FIXTURE_DIR must name tests/fixtures"
#endif

namespace {

const ionhop::CoefficientTables& testTables() {
  static ionhop::CoefficientTables tables;
  static const bool loaded = [] {
    const std::string path = std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat";
    const ionhop::CoefficientLoadResult r = ionhop::loadCoefficients(path.c_str(), tables);
    if (!r.ok) {
      std::fprintf(stderr, "circuit_fuzzer: %s", r.message.c_str());
      std::abort();
    }
    return true;
  }();
  (void)loaded;
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = ionhop::fuzzcheck::circuitInputProblem(data, size, testTables());
  if (!problem.empty()) {
    std::fprintf(stderr, "circuit_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
