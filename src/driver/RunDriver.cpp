#include "driver/RunDriver.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "coefficients/CoefficientTables.h"
#include "driver/CircuitCheck.h"
#include "driver/CircuitFile.h"
#include "driver/CircuitReader.h"
#include "driver/MapSweep.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "ionhop/PredictionError.h"
#include "state/RunState.h"

namespace ionhop {
namespace {

// Exit statuses: a file that cannot be opened, read or written, or the
// coefficient file, gives 1; a wrong command line or a refused circuit gives 2.
constexpr int kExitFileFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefusedCircuit = 2;

bool writeAll(std::FILE* f, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), f) == text.size();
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

#ifdef SIGPIPE
  // An output pipe whose reader has gone is a failed write, reported below,
  // not a silent end of the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif

  run.inFile = std::fopen(inName, "r");
  if (run.inFile == nullptr) {
    std::fprintf(stderr, "\nUnable to open/read '%s'\n", inName);
    return kExitFileFailure;
  }
  Circuit circuit;
  CircuitReadings readings;
  const CircuitReadStatus read = readCircuitFile(run.inFile, run.lineBuffer, circuit, &readings);
  std::fclose(run.inFile);
  run.inFile = nullptr;
  if (read == CircuitReadStatus::kReadError) {
    std::fprintf(stderr, "\nUnable to open/read '%s': the file cannot be read to its end\n",
                 inName);
    return kExitFileFailure;
  }
  if (read == CircuitReadStatus::kTooLong) {
    std::fprintf(stderr,
                 "\nUnable to open/read '%s': the file cannot be read to its end (a circuit "
                 "file holds at most %ld characters)\n",
                 inName, kMaxCircuitFileChars);
    return kExitFileFailure;
  }
  completeCircuit(circuit);

  // A refused circuit leaves the output file as it was: checked before it is opened.
  const CircuitCheck check = checkCircuit(circuit, readings);
  if (!check.ok) {
    std::fprintf(stderr, "\n%s: %s\n", inName, check.problem.c_str());
    return kExitRefusedCircuit;
  }

  run.outFile = std::fopen(outName, "w");
  if (run.outFile == nullptr) {
    std::fprintf(stderr, "\nUnable to open/write '%s'\n", outName);
    return kExitFileFailure;
  }
  std::fputs("\n", stderr);

  run.mapMode = isMapMode(circuit) ? 1 : 0;
  std::string out;
  out = (run.mapMode == 1) ? mapFileHeader(circuit) : reportBanner();
  bool writeOk = writeAll(run.outFile, out);
  out.clear();
  writeOk = (std::fflush(run.outFile) == 0) && writeOk;

  CoefficientTables tables;
  const CoefficientLoadResult loaded = loadCoefficients(kCoefficientFileName, tables);
  if (!loaded.ok) {
    std::fputs(loaded.message.c_str(), stderr);
    std::fclose(run.outFile);
    return kExitFileFailure;
  }
  run.startTime = static_cast<std::int32_t>(std::time(nullptr));

  try {
    if (!writeOk) {
      // Nothing more can reach the output: no prediction is run for it.
    } else if (run.mapMode == 0) {
      // The grid counts play no part in a single prediction.
      out = reportSections(predict(circuit, tables));
      writeOk = writeAll(run.outFile, out);
    } else {
      writeOk = runMapSweep(circuit, tables, run);
    }
  } catch (const PredictionError& e) {
    std::fprintf(stderr, "\n%s: the prediction stopped: %s\n", inName, e.what());
    std::fclose(run.outFile);
    return kExitFileFailure;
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
