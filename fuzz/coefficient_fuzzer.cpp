// Fuzz target: the bytes are a coefficient file (see CoefficientInputCheck.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CoefficientInputCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = ionhop::fuzzcheck::coefficientInputProblem(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "coefficient_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
