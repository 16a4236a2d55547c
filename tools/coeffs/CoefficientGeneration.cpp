#include "CoefficientGeneration.h"

#include "ReportText.h"

namespace ionhop::coeffs {

namespace {

constexpr const char* kModipGridFile = "/modip/modip2001_wrapped.asc";
constexpr const char* kDecileFile = "/decile/P1239-3 Decile Factors.txt";

}  // namespace

std::string readCoefficientInputs(const std::string& ccirDir, FoF2MapSet foF2Set,
                                  CoefficientInputs& inputs) {
  std::string error = readCcirMaps(ccirDir, foF2Set, *inputs.maps);
  if (error.empty()) error = readModipGrid(ccirDir + kModipGridFile, inputs.modip);
  if (error.empty()) error = readDecileFactors(ccirDir + kDecileFile, inputs.decile);
  return error;
}

std::string generateCoefficients(const CoefficientInputs& inputs, GeneratedCoefficients& g) {
  g.foF2Means = computeFoF2CircleMeans(*inputs.maps, inputs.modip);
  g.m3000Means = computeM3000LatitudeMeans(*inputs.maps, inputs.modip);
  if (!fitFoF2Tables(*g.foF2Means, g.foF2)) return "the foF2 fit is singular";
  if (!fitM3000Tables(*g.m3000Means, g.m3000)) return "the M(3000)F2 fit is singular";
  if (!fitFotRatioTable(inputs.decile, g.fotRatio)) return "the FOT ratio fit is singular";
  g.tables = assembleTables(g.foF2, g.m3000, g.fotRatio);
  g.fileText = coefficientFileText(g.tables);
  return {};
}

std::string fitResidualText(const GeneratedCoefficients& g) {
  static const char* const kHemisphereNames[kHemispheres] = {"north", "south"};
  static const char* const kSeasonClassNames[kSeasonClasses] = {
      "summer (class 1)", "equinox (class 2)", "winter (class 3)"};
  std::string text;
  text += "Fit residuals (relative, against the longitude means the tables are fitted to)\n";
  text +=
      "foF2 (geomagnetic hemisphere, sunspot level): rms real-valued, rms in bytes;"
      " byte ranges of base and monthly factor; weight of the factors' tie to 1\n";
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      const FoF2LevelFit& f = g.foF2.level[h][level];
      appendf(
          text, "  %-5s R=%3.0f: %5.2f %%  %5.2f %%   base %3d..%3d  factor %3d..%3d  tie %.2f%s\n",
          kHemisphereNames[h], level * kUpperLevelSunspotNumber, f.rmsRelativeContinuous * kPercent,
          f.rmsRelativeRounded * kPercent, f.baseMin, f.baseMax, f.monthMin, f.monthMax,
          f.unitTieWeight, f.fitsInBytes ? "" : "  (saturated: no split within bytes found)");
    }
  appendf(text, "M(3000)F2: rms real-valued %.2f %%, in hundredths %.2f %%\n",
          g.m3000.rmsRelativeContinuous * kPercent, g.m3000.rmsRelativeRounded * kPercent);
  const FotRatioResiduals& r = g.fotRatio.residuals;
  appendf(text,
          "FOT ratio against 0.96 / lower decile factor: rms real-valued %.2f %%, in hundredths"
          " %.2f %%, worst %+.2f %%\n",
          g.fotRatio.rmsRelativeContinuous * kPercent, r.all.rms() * kPercent,
          r.all.worst * kPercent);
  text +=
      "  rms (worst) by season class and R12 class:   R12<50            50..100"
      "           >100\n";
  for (int c = 0; c < kSeasonClasses; ++c) {
    appendf(text, "  %-18s                    ", kSeasonClassNames[c]);
    for (int k = 0; k < kDecileSolarClasses; ++k) {
      appendf(text, "  %4.2f %% (%+5.2f %%)", r.byClass[c][k].rms() * kPercent,
              r.byClass[c][k].worst * kPercent);
    }
    text += '\n';
  }
  return text;
}

}  // namespace ionhop::coeffs
