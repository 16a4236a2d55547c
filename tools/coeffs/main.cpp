// ionhop-coeffs: derives the F2-layer model's coefficient file from the CCIR
// maps of foF2 and M(3000)F2 and the published foF2 decile factors.
//
//   ionhop-coeffs CCIR_DIR MAPS_FILE [PATH_MUF_FILE] [--foF2 ccir|ursi] [--report]
//
// Writes MAPS_FILE, the tables fitted to the longitude means of the maps, and
// with PATH_MUF_FILE the tables refitted to the maps' path MUF; reads each
// back with the model's own loader, prints the fit residuals and, with
// --report, the accuracy of the model with the new tables.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "AccuracyReport.h"
#include "CoefficientGeneration.h"
#include "ModelReach.h"
#include "PathMufGeneration.h"
#include "PathMufReport.h"
#include "coefficients/CoefficientFile.h"

namespace {

using namespace ionhop;
using namespace ionhop::coeffs;

constexpr const char* kUsage =
    "usage: ionhop-coeffs CCIR_DIR MAPS_FILE [PATH_MUF_FILE] [--foF2 ccir|ursi] [--report]\n";
constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

// Random places of the full-map comparison, and the seed that fixes them.
constexpr int kReportPlaces = 4000;
constexpr std::uint64_t kReportSeed = 20240601;

int fail(const std::string& message) {
  std::fprintf(stderr, "ionhop-coeffs: %s\n", message.c_str());
  return kFailureStatus;
}

// Writes text to path and reads it back with the model's loader; returns an
// empty string on success, else a one-line message.
std::string writeAndLoad(const std::string& path, const std::string& text,
                         CoefficientTables& loaded) {
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) return "cannot write '" + path + "'";
  }
  const CoefficientLoadResult load = loadCoefficients(path.c_str(), loaded);
  if (!load.ok) return "the file written does not load: " + load.message;
  if (const std::string e = nonPositiveF2Values(loaded); !e.empty()) return path + ": " + e;
  return {};
}

}  // namespace

// Whatever escapes the run ends it with a message and exit status 1, not an abort.
int main(int argc, char** argv) try {
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  const std::string ccirDir = argv[1];
  const std::string outFile = argv[2];
  std::string pathMufFile;
  FoF2MapSet foF2Set = FoF2MapSet::ccir;
  bool report = false;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (i == 3 && option.rfind("--", 0) != 0) {
      pathMufFile = option;
    } else if (option == "--report") {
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

  CoefficientTables loaded;
  if (const std::string e = writeAndLoad(outFile, generated.fileText, loaded); !e.empty())
    return fail(e);

  std::fputs(fitResidualText(generated).c_str(), stdout);
  if (report) {
    const FittedAccuracy fitted =
        fittedAccuracy(loaded, *generated.foF2Means, *generated.m3000Means);
    const MapAccuracy full =
        fullMapAccuracy(loaded, *inputs.maps, inputs.modip, kReportPlaces, kReportSeed);
    std::fputs("\n", stdout);
    std::fputs(accuracyReportText(fitted, full).c_str(), stdout);
  }
  if (pathMufFile.empty()) return 0;

  PathMufCoefficients pathMuf;
  if (const std::string e = generatePathMufCoefficients(inputs, generated, pathMuf); !e.empty())
    return fail(e);
  CoefficientTables pathLoaded;
  if (const std::string e = writeAndLoad(pathMufFile, pathMuf.fileText, pathLoaded); !e.empty())
    return fail(e);
  std::fputs("\n", stdout);
  std::fputs(pathFitText(pathMuf.fit).c_str(), stdout);
  if (report) {
    std::fputs("\n", stdout);
    std::fputs(pathAgreementText("Path MUF against the maps' path MUF, held-out paths, "
                                 "the map-mean file:",
                                 heldOutAgreement(loaded, pathMuf.paths))
                   .c_str(),
               stdout);
    std::fputs(pathAgreementText("The same, the path-MUF file:",
                                 heldOutAgreement(pathLoaded, pathMuf.paths))
                   .c_str(),
               stdout);
    const FittedAccuracy fitted =
        fittedAccuracy(pathLoaded, *generated.foF2Means, *generated.m3000Means);
    const MapAccuracy full =
        fullMapAccuracy(pathLoaded, *inputs.maps, inputs.modip, kReportPlaces, kReportSeed);
    std::fputs("\nThe path-MUF file against the maps:\n", stdout);
    std::fputs(accuracyReportText(fitted, full).c_str(), stdout);
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "ionhop-coeffs: stopped: %s\n", e.what());
  return 1;
} catch (...) {
  std::fputs("ionhop-coeffs: stopped on an unknown error\n", stderr);
  return 1;
}
