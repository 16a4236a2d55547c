#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CoefficientGeneration.h"
#include "PathMufFit.h"

// The second coefficient file: the map-mean fit's tables refitted to the
// maps' path MUF over the seeded corpus (PathMufFit.h). The FOT ratio table
// does not enter the MUF and stays that of the map-mean fit.
namespace ionhop::coeffs {

inline constexpr int kCorpusPaths = 8000;
inline constexpr std::uint64_t kCorpusSeed = 20261222;

struct PathMufCoefficients {
  std::vector<PreparedPath> paths;  // the whole corpus, held-out paths included
  PathMufFit fit;
  CoefficientTables tables;
  std::string fileText;
};

// Returns an empty string on success, else a one-line message.
std::string generatePathMufCoefficients(const CoefficientInputs& inputs,
                                        const GeneratedCoefficients& mapFit,
                                        PathMufCoefficients& generated);

}  // namespace ionhop::coeffs
