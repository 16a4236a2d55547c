#pragma once

// The check of one fuzz input taken for a coefficient file: a file the loader
// accepts has positive divisors (M(3000)F2 and FOT ratios); a refused one
// gets a message of one line. Used by the fuzz target and by the regression
// test that replays the inputs the fuzzer has found.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "coefficients/CoefficientFile.h"

namespace ionhop::fuzzcheck {

// The input loaded as the coefficient file into tables; nothing when no
// stream can be made of it.
inline std::optional<CoefficientLoadResult> loadCoefficientInput(const std::uint8_t* data,
                                                                 std::size_t size,
                                                                 CoefficientTables& tables) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  std::FILE* in = fmemopen(text.data(), size == 0 ? 1 : size, "r");
  if (in == nullptr) return std::nullopt;
  const CoefficientLoadResult r = loadCoefficientsFrom(in, "zormuf2.dat", tables);
  std::fclose(in);
  return r;
}

// Empty when the loaded input passes, else what went wrong.
inline std::string loadedCoefficientProblem(const CoefficientLoadResult& r,
                                            const CoefficientTables& tables) {

  if (!r.ok) {
    // One line of text, newlines only at its ends.
    std::string line = r.message;
    while (!line.empty() && line.front() == '\n') line.erase(line.begin());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line.find('\n') != std::string::npos) return "message: " + r.message;
    return {};
  }
  for (int h = 1; h <= 24; ++h)
    for (int level = 1; level <= 2; ++level)
      for (int p = 1; p <= 2; ++p)
        if (tables.m3000HourTable[h][level][p] <= 0) return "accepted: M(3000)F2 not above 0";
  for (int b = 1; b <= 4; ++b)
    for (int l = 1; l <= 3; ++l)
      for (int c = 1; c <= 3; ++c)
        if (tables.fotRatioTable[b][l][c] <= 0) return "accepted: FOT ratio not above 0";
  return {};
}

// Empty when the input passes, else what went wrong.
inline std::string coefficientInputProblem(const std::uint8_t* data, std::size_t size) {
  CoefficientTables tables;
  const std::optional<CoefficientLoadResult> r = loadCoefficientInput(data, size, tables);
  return r ? loadedCoefficientProblem(*r, tables) : std::string();
}

}  // namespace ionhop::fuzzcheck
