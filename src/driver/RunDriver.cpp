#include "driver/RunDriver.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "coefficients/CoefficientTables.h"
#include "driver/CircuitFile.h"
#include "driver/CircuitReader.h"
#include "driver/PathPass.h"
#include "state/RunState.h"

namespace ionhop {
namespace {

// Exit statuses: a file that cannot be opened or read, or the coefficient
// file, gives 1; a wrong command line gives 2.
constexpr int kExitFileFailure = 1;
constexpr int kExitUsage = 2;

// Site 2 at a pole has no bearing: it is moved this close to it.
constexpr double kPoleLatDeg = 89.99;

const char* const kBannerLine1 = "Ionhop v0.3 - HF sky-wave propagation prediction\n";
const char* const kBannerLine2 = "based on original program from\n";
const char* const kBannerLine3 =
    "an empirical monthly-median MUF, FOT, LUF and field-strength model\n";

bool writeAll(std::FILE* f, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

void correctPole(Circuit& c) {
  if (c.lat2 == 90.0)
    c.lat2 = kPoleLatDeg;
  else if (c.lat2 == -90.0)
    c.lat2 = -kPoleLatDeg;
}

// Both path passes of one prediction; the selector is 'S' again afterwards.
void runPrediction(PassState& s, RunState& run, std::string& out) {
  correctPole(s.circuit);
  for (run.pathPass = 0; run.pathPass <= 1; ++run.pathPass) {
    s.pathSelector = run.pathSelector;
    runPathPass(s, run.mapMode == 1, out);
    run.pathSelector = (run.pathSelector == 'S') ? 'L' : 'S';
  }
}

}  // namespace

int runIonhop(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("\nUsage: ionhop inputfile outputfile\n", stderr);
    return kExitUsage;
  }
  const char* inName = argv[1];
  const char* outName = argv[2];
  RunState run;

  run.inFile = std::fopen(inName, "r");
  if (run.inFile == nullptr) {
    std::fprintf(stderr, "\nUnable to open/read '%s'\n", inName);
    return kExitFileFailure;
  }
  Circuit circuit;
  const bool readOk = readCircuitFile(run.inFile, run.lineBuffer, circuit);
  std::fclose(run.inFile);
  run.inFile = nullptr;
  if (!readOk) {
    std::fprintf(stderr, "\nUnable to open/read '%s': the file cannot be read to its end\n",
                 inName);
    return kExitFileFailure;
  }
  completeCircuit(circuit);

  run.outFile = std::fopen(outName, "w");
  if (run.outFile == nullptr) {
    std::fprintf(stderr, "\nUnable to open/write '%s'\n", outName);
    return kExitFileFailure;
  }
  std::fputs("\n", stderr);

  run.mapMode = (circuit.outputMode == "Map") ? 1 : 0;
  std::string out;
  if (run.mapMode == 1) {
    char header[64];
    std::snprintf(header, sizeof header, "ionhop %d %d %d\n", circuit.gridLatCount,
                  circuit.gridLongCount, circuit.freqCount - 1);
    out = header;
  } else {
    out = std::string(kBannerLine1) + kBannerLine2 + kBannerLine3;
  }
  bool writeOk = writeAll(run.outFile, out);
  out.clear();
  std::fflush(run.outFile);

  CoefficientTables tables;
  const CoefficientLoadResult loaded = loadCoefficients(kCoefficientFileName, tables);
  if (!loaded.ok) {
    std::fputs(loaded.message.c_str(), stderr);
    std::fclose(run.outFile);
    return kExitFileFailure;
  }
  run.startTime = static_cast<std::int32_t>(std::time(nullptr));
  const auto startSteady = std::chrono::steady_clock::now();

  PassState s;
  s.circuit = circuit;
  s.coefficients = &tables;

  if (run.mapMode == 0) {
    // The grid counts play no part in a single prediction.
    runPrediction(s, run, out);
    writeOk = writeAll(run.outFile, out) && writeOk;
  } else {
    run.latStepDeg = 180.0 / circuit.gridLatCount;
    run.longStepDeg = 360.0 / circuit.gridLongCount;
    run.gridPointCount =
        static_cast<std::int64_t>(circuit.gridLatCount) * circuit.gridLongCount;
    // Cell centres, rows north to south, columns west to east, advanced by
    // repeated addition as the map layout defines them.
    run.gridLatDeg = 90.0 - 0.5 * run.latStepDeg;
    while (run.gridLatDeg >= -90.0) {
      run.gridLongDeg = 0.5 * run.longStepDeg + (-180.0);
      while (run.gridLongDeg < 180.0) {
        s.circuit.lat2 = run.gridLatDeg;
        s.circuit.long2 = run.gridLongDeg;
        runPrediction(s, run, out);
        writeOk = writeAll(run.outFile, out) && writeOk;
        out.clear();
        run.gridLongDeg = run.longStepDeg + run.gridLongDeg;
        ++run.gridPointsDone;
        const auto percent =
            static_cast<int>((100 * run.gridPointsDone) / run.gridPointCount);
        std::fprintf(stderr, "\b\b\b\b%3d%%", percent);
      }
      run.gridLatDeg = run.gridLatDeg - run.latStepDeg;
    }
    run.elapsedSeconds = static_cast<std::int32_t>(std::time(nullptr)) - run.startTime;
    const double steadySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startSteady).count();
    const double pointsPerSecond =
        steadySeconds > 0.0 ? static_cast<double>(run.gridPointCount) / steadySeconds : 0.0;
    std::fprintf(stderr, "\b\b\b\bTime: %ld sec,  pts: %ld,  pts/s: %.2f\n",
                 static_cast<long>(run.elapsedSeconds), static_cast<long>(run.gridPointCount),
                 pointsPerSecond);
  }

  writeOk = (std::fflush(run.outFile) == 0) && writeOk;
  writeOk = (std::fclose(run.outFile) == 0) && writeOk;
  if (!writeOk) {
    std::fprintf(stderr, "\nUnable to open/write '%s': writing failed\n", outName);
    return kExitFileFailure;
  }
  return 0;
}

}  // namespace ionhop
