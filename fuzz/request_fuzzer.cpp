// Fuzz target: the bytes are what a client sends the server's request path
// (see RequestInputCheck.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RequestInputCheck.h"

#ifndef IONHOP_FIXTURE_DIR
#error "IONHOP_FIXTURE_DIR must name tests/fixtures"
#endif

namespace {

const ionhop::Coefficients& testCoefficients() {
  static const ionhop::Coefficients coefficients =
      ionhop::loadCoefficients(std::string(IONHOP_FIXTURE_DIR) + "/zormuf2-test.dat");
  return coefficients;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      ionhop::fuzzcheck::requestInputProblem(data, size, testCoefficients());
  if (!problem.empty()) {
    std::fprintf(stderr, "request_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
