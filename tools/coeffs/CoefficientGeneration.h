#pragma once

#include <memory>
#include <string>

#include "ccir/CcirMaps.h"
#include "CoefficientAssembly.h"
#include "DecileFactors.h"
#include "FoF2Fit.h"
#include "FotRatioFit.h"
#include "M3000Fit.h"
#include "MapTargets.h"
#include "ccir/ModipGrid.h"
#include "coefficients/CoefficientTables.h"

// The whole derivation of the coefficient file: read the maps, the modip grid
// and the decile factors, form the longitude means, fit the six tables and
// write them out. Sequential and free of uninitialised data, so the same
// inputs give the same bytes on every run.
namespace ionhop::coeffs {

struct CoefficientInputs {
  std::unique_ptr<CcirMaps> maps = std::make_unique<CcirMaps>();
  ModipGrid modip;
  DecileFactors decile;
};

// Reads ccirDir/ccirNN.asc (and ursi/ursiNN.asc for the URSI foF2 maps),
// ccirDir/modip/modip2001_wrapped.asc and
// ccirDir/decile/P1239-3 Decile Factors.txt. Returns an empty string on
// success, else a one-line message naming the file.
std::string readCoefficientInputs(const std::string& ccirDir, FoF2MapSet foF2Set,
                                  CoefficientInputs& inputs);

struct GeneratedCoefficients {
  std::unique_ptr<FoF2CircleMeans> foF2Means;
  std::unique_ptr<M3000LatitudeMeans> m3000Means;
  FoF2Fit foF2;
  M3000Fit m3000;
  FotRatioFit fotRatio;
  CoefficientTables tables;
  std::string fileText;
};

// Returns an empty string on success, else a one-line message.
std::string generateCoefficients(const CoefficientInputs& inputs, GeneratedCoefficients& generated);

// The residuals of the three fits (the tool's own evaluation of the tables'
// form), as printed after every run.
std::string fitResidualText(const GeneratedCoefficients& generated);

}  // namespace ionhop::coeffs
