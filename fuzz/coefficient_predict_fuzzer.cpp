// Fuzz target: the bytes are a coefficient file that, once accepted, is used
// for a few predictions (see CoefficientPredictCheck.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CoefficientPredictCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = ionhop::fuzzcheck::coefficientPredictProblem(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "coefficient_predict_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
