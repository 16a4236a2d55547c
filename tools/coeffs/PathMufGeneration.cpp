#include "PathMufGeneration.h"

namespace ionhop::coeffs {

std::string generatePathMufCoefficients(const CoefficientInputs& inputs,
                                        const GeneratedCoefficients& mapFit,
                                        PathMufCoefficients& g) {
  g.paths = preparePaths(drawPathCorpus(kCorpusPaths, kCorpusSeed), *inputs.maps, inputs.modip);
  if (!fitPathMufTables(g.paths, mapFit.foF2, mapFit.m3000, kPathFitIterations, g.fit))
    return "the path-MUF fit is singular";
  g.tables = assembleTables(g.fit.foF2, g.fit.m3000, mapFit.fotRatio);
  g.fileText = coefficientFileText(g.tables);
  return {};
}

}  // namespace ionhop::coeffs
