// ionhop-coeffs: derives the F2-layer model's coefficient file from the CCIR
// maps of foF2 and M(3000)F2 and the published foF2 decile factors.
//
//   ionhop-coeffs CCIR_DIR OUTFILE [--foF2 ccir|ursi] [--report]
//
// Writes OUTFILE, reads it back with the model's own loader, prints the fit
// residuals and, with --report, the accuracy of the model with the new tables.

#include <cstdio>
#include <fstream>
#include <string>

#include "AccuracyReport.h"
#include "CoefficientGeneration.h"
#include "coefficients/CoefficientFile.h"

namespace {

using namespace ionhop;
using namespace ionhop::coeffs;

constexpr const char* kUsage =
    "usage: ionhop-coeffs CCIR_DIR OUTFILE [--foF2 ccir|ursi] [--report]\n";
constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

// Random places of the full-map comparison, and the seed that fixes them.
constexpr int kReportPlaces = 4000;
constexpr std::uint64_t kReportSeed = 20240601;

int fail(const std::string& message) {
  std::fprintf(stderr, "ionhop-coeffs: %s\n", message.c_str());
  return kFailureStatus;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  const std::string ccirDir = argv[1];
  const std::string outFile = argv[2];
  FoF2MapSet foF2Set = FoF2MapSet::ccir;
  bool report = false;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--report") {
      report = true;
    } else if (option == "--foF2" && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value == "ccir") {
        foF2Set = FoF2MapSet::ccir;
      } else if (value == "ursi") {
        foF2Set = FoF2MapSet::ursi;
      } else {
        std::fprintf(stderr, "ionhop-coeffs: --foF2 '%s': accepted values are ccir and ursi\n",
                     value.c_str());
        return kUsageStatus;
      }
    } else {
      std::fprintf(stderr,
                   "ionhop-coeffs: option '%s' not understood; accepted: --foF2 ccir|ursi,"
                   " --report\n",
                   option.c_str());
      return kUsageStatus;
    }
  }

  CoefficientInputs inputs;
  if (const std::string e = readCoefficientInputs(ccirDir, foF2Set, inputs); !e.empty()) {
    return fail(e);
  }
  GeneratedCoefficients generated;
  if (const std::string e = generateCoefficients(inputs, generated); !e.empty()) return fail(e);

  {
    std::ofstream out(outFile, std::ios::binary);
    out << generated.fileText;
    if (!out.flush()) return fail("cannot write '" + outFile + "'");
  }
  // The file must load with the model's own loader.
  CoefficientTables loaded;
  const CoefficientLoadResult load = loadCoefficients(outFile.c_str(), loaded);
  if (!load.ok) return fail("the file written does not load: " + load.message);

  std::fputs(fitResidualText(generated).c_str(), stdout);
  if (report) {
    const FittedAccuracy fitted =
        fittedAccuracy(loaded, *generated.foF2Means, *generated.m3000Means);
    const MapAccuracy full =
        fullMapAccuracy(loaded, *inputs.maps, inputs.modip, kReportPlaces, kReportSeed);
    std::fputs("\n", stdout);
    std::fputs(accuracyReportText(fitted, full).c_str(), stdout);
  }
  return 0;
}
