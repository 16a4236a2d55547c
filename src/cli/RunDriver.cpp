#include "RunDriver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "MapSweep.h"
#include "OutputFile.h"
#include "RunState.h"
#include "ionhop/AntennaPattern.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "ionhop/PredictionError.h"
#include "ionhop/Version.h"

namespace ionhop {
namespace {

// Exit statuses: a file that cannot be opened, read or written, or the
// coefficient file, gives 1; a wrong command line, a refused circuit or an
// output that would overwrite an input gives 2.
constexpr int kExitFileFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefusedCircuit = 2;
constexpr int kExitOutputIsAnInput = 2;

// A map file above this many bytes gets a warning line with its size.
constexpr std::uint64_t kLargeMapBytes = 1000000000ULL;

bool writeAll(std::FILE* f, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

// Descriptors 0, 1 and 2 closed at start are opened on /dev/null, so that no
// file the run opens takes their place (the output as descriptor 2 would
// receive the progress lines).
void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// True when both paths name one existing file (device and inode, so links,
// ".." and other spellings of the same file count).
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The exact size of the map file: its header, then two records (short and
// long path) of 24 characters per user frequency for every grid point.
std::uint64_t mapFileBytes(const Circuit& c) {
  const std::uint64_t points = static_cast<std::uint64_t>(c.gridLatCount) *
                               static_cast<std::uint64_t>(c.gridLongCount);
  const std::uint64_t recordBytes =
      static_cast<std::uint64_t>(kHoursPerDay) * static_cast<std::uint64_t>(userFrequencyCount(c));
  return mapFileHeader(c).size() + points * 2 * recordBytes;
}

bool freeBytesOf(const std::string& folder, std::uint64_t& bytes) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return false;
  bytes = static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
  return true;
}

CircuitMode circuitModeOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kMap:
      return CircuitMode::kMap;
    case OutputFormat::kReport:
    case OutputFormat::kCsv:
      return CircuitMode::kNormal;
    case OutputFormat::kJson:
    case OutputFormat::kFromCircuit:
      break;
  }
  return CircuitMode::kAsOutputKey;
}

// The coefficient file's message (newlines as the loader gives them), or
// nothing when it loaded. The working folder's zormuf2.dat that is not there
// gets that message alone, as it always has; a file named by --coefficients
// or $IONHOP_COEFFICIENTS that cannot be opened gets a second line: where it
// was looked for, how to name one, and the one shipped with ionhop.
bool loadTables(const std::string& path, Coefficients& coefficients) {
  try {
    coefficients = loadCoefficients(path);
    return true;
  } catch (const CoefficientError& e) {
    std::fputs(e.consoleText().c_str(), stderr);
    if (e.kind() == CoefficientErrorKind::kCannotOpen && path != kCoefficientFileName) {
      std::error_code error;
      const std::filesystem::path lookedAt = std::filesystem::absolute(path, error);
      const std::string shipped = shippedCoefficientPath();
      std::fprintf(stderr,
                   "ionhop: no coefficient file at %s; name one with --coefficients FILE or "
                   "IONHOP_COEFFICIENTS=FILE%s%s\n",
                   error ? path.c_str() : lookedAt.c_str(),
                   shipped.empty() ? "" : ", for example the one shipped with ionhop: ",
                   shipped.c_str());
    }
    return false;
  }
}

// The JSON document of a map run, streamed: each block of grid points is
// written as the sweep delivers it, the progress after each block.
bool writeCoverageJson(const Circuit& circuit, const CoefficientTables& tables,
                       const RunSources& sources, const CommandLine& line, std::FILE* out) {
  const CoverageGrid grid = coverageGridOf(circuit);
  CoverageJsonWriter writer(circuit, grid, sources);
  bool ok = writeAll(out, writer.begin());
  CoverageOptions options;
  options.threads = line.threads;
  if (!line.quiet) {
    options.progress = [](std::int64_t done, std::int64_t count) {
      std::fprintf(stderr, "\b\b\b\b%3d%%", progressPercent(done, count));
    };
  }
  const SweepOutcome outcome =
      sweepCoverage(circuit, tables, grid, options, [&](const CoverageBlock& block) {
        ok = writeAll(out, writer.block(block)) && ok;
        return ok;
      });
  if (!line.quiet) std::fputs("\n", stderr);
  return ok && outcome == SweepOutcome::kCompleted && writeAll(out, writer.end() + "\n");
}

}  // namespace

int runIonhop(int argc, char** argv) {
  openClosedStandardDescriptors();
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.outcome) {
    case CommandLine::Outcome::kHelp:
      std::fputs(helpText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kExitFileFailure;
    case CommandLine::Outcome::kVersion:
      std::printf("ionhop %s\n", versionString());
      return std::fflush(stdout) == 0 ? 0 : kExitFileFailure;
    case CommandLine::Outcome::kUsage:
      std::fputs("\nUsage: ionhop inputfile outputfile\n", stderr);
      return kExitUsage;
    case CommandLine::Outcome::kBadOption:
      std::fprintf(stderr, "\nionhop: %s\n", line.problem.c_str());
      return kExitUsage;
    case CommandLine::Outcome::kRun:
      break;
  }
  const char* inName = line.circuitPath.c_str();
  const char* outName = line.outputPath.c_str();
  RunState run;

#ifdef SIGPIPE
  // An output pipe whose reader has gone is a failed write, reported below,
  // not a silent end of the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif

  // The output must not be one of the inputs: refused before anything is
  // opened for writing.
  for (const auto& [input, what] : {std::pair{line.circuitPath, "circuit file"},
                                    std::pair{line.coefficientPath, "coefficient file"}}) {
    if (sameFile(line.outputPath, input)) {
      std::fprintf(stderr,
                   "\n%s: the output file is the %s '%s'; it would be overwritten: name "
                   "another output file\n",
                   outName, what, input.c_str());
      return kExitOutputIsAnInput;
    }
  }

  CircuitReading reading = readCircuitFileFor(line.circuitPath, circuitModeOf(line.format));
  switch (reading.status) {
    case CircuitReadStatus::kCannotOpen:
      std::fprintf(stderr, "\nUnable to open/read '%s'\n", inName);
      return kExitFileFailure;
    case CircuitReadStatus::kReadError:
    case CircuitReadStatus::kTooLong:
      std::fprintf(stderr, "\nUnable to open/read '%s': %s\n", inName, reading.problem.c_str());
      return kExitFileFailure;
    case CircuitReadStatus::kRefused:
      // A refused circuit leaves the output file as it was: checked before it is opened.
      std::fprintf(stderr, "\n%s: %s\n", inName, reading.problem.c_str());
      return kExitRefusedCircuit;
    case CircuitReadStatus::kAccepted:
      break;
  }
  if (line.method) {
    reading.input.method = *line.method;
    reading.circuit.method = *line.method;
  }
  // A site's pattern file takes the place of the circuit's antenna there.
  for (int site = 1; site <= 2; ++site) {
    const std::string& path = site == 1 ? line.txPatternPath : line.rxPatternPath;
    if (path.empty()) continue;
    AntennaPatternReading pattern = readAntennaPatternFile(path);
    if (!pattern.accepted) {
      std::fprintf(stderr, "\n%s: %s\n", path.c_str(), pattern.problem.c_str());
      return kExitRefusedCircuit;
    }
    Antenna& antenna = site == 1 ? reading.input.txAntenna : reading.input.rxAntenna;
    antenna.type = AntennaType::kPattern;
    antenna.pattern = std::make_shared<const AntennaPattern>(std::move(pattern.pattern));
    (site == 1 ? reading.circuit.txAntenna : reading.circuit.rxAntenna) = antenna;
  }
  const Circuit& circuit = reading.circuit;
  for (const std::string& warning : reading.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", inName, warning.c_str());

  const bool mapMode = isMapMode(circuit);
  OutputFormat format = line.format;
  if (format == OutputFormat::kFromCircuit)
    format = mapMode ? OutputFormat::kMap : OutputFormat::kReport;

  OutputFile output;
  if (!output.open(line.outputPath)) {
    std::fprintf(stderr, "\nUnable to open/write '%s'\n", outName);
    return kExitFileFailure;
  }
  run.outFile = output.file();

  if (format == OutputFormat::kMap && output.replacesAFile()) {
    // The map file's size is known before the sweep starts.
    const std::uint64_t bytes = mapFileBytes(circuit);
    std::uint64_t freeBytes = 0;
    if (freeBytesOf(output.folder(), freeBytes) && bytes > freeBytes) {
      std::fprintf(stderr,
                   "\nUnable to open/write '%s': the map file takes %llu bytes, but its file "
                   "system has %llu bytes free\n",
                   outName, static_cast<unsigned long long>(bytes),
                   static_cast<unsigned long long>(freeBytes));
      return kExitFileFailure;
    }
    if (bytes > kLargeMapBytes)
      std::fprintf(stderr, "%s: warning: the map file takes %llu bytes (%.1f GB)\n", inName,
                   static_cast<unsigned long long>(bytes), static_cast<double>(bytes) / 1e9);
  }
  if (!line.quiet) std::fputs("\n", stderr);

  // The report's banner and the map's header are written before the
  // coefficient file is read, as they always were.
  std::string out;
  if (format == OutputFormat::kMap) out = mapFileHeader(circuit);
  if (format == OutputFormat::kReport) out = reportBanner();
  bool writeOk = writeAll(run.outFile, out);
  out.clear();
  writeOk = (std::fflush(run.outFile) == 0) && writeOk;

  Coefficients coefficients;
  if (!loadTables(line.coefficientPath, coefficients)) return kExitFileFailure;
  const CoefficientTables& tables = *coefficients.tables;
  run.startTime = static_cast<std::int32_t>(std::time(nullptr));

  // A prediction that meets a value it cannot use ends the run (the output
  // file is left as it was).
  try {
    if (!writeOk) {
      // Nothing more can reach the output: no prediction is run for it.
    } else if (format == OutputFormat::kReport) {
      // The grid counts play no part in a single prediction; the report
      // shows no reception.
      Circuit reportCircuit = circuit;
      reportCircuit.reception.enabled = false;
      out = reportSections(predict(reportCircuit, tables));
      writeOk = writeAll(run.outFile, out);
    } else if (format == OutputFormat::kMap) {
      const unsigned threads = line.threads == 0 ? sweepThreadCount() : line.threads;
      writeOk = runMapSweep(circuit, tables, run, threads, line.quiet ? nullptr : stderr);
    } else {
      RunSources sources;
      sources.input = reading.input;
      sources.coefficients = coefficients;
      if (format == OutputFormat::kCsv)
        writeOk = writeAll(run.outFile, formatCsv(predict(circuit, tables)));
      else if (!mapMode)
        writeOk = writeAll(run.outFile, formatJson(predict(circuit, tables), sources) + "\n");
      else
        writeOk = writeCoverageJson(circuit, tables, sources, line, run.outFile);
    }
  } catch (const PredictionError& e) {
    output.discard();
    std::fprintf(stderr, "\n%s: the prediction stopped: %s\n", inName, e.what());
    return kExitFileFailure;
  } catch (const NoiseDataError& e) {
    output.discard();
    std::fprintf(stderr, "\n%s: no reception figures: %s\n", inName, e.what());
    return kExitFileFailure;
  } catch (const std::runtime_error& e) {
    // The maps of a ccir method that cannot be read.
    output.discard();
    std::fprintf(stderr, "\n%s: %s\n", inName, e.what());
    return kExitFileFailure;
  }

  if (writeOk)
    writeOk = output.commit();
  else
    output.discard();
  if (!writeOk) {
    std::fprintf(stderr, "\nUnable to open/write '%s': writing failed\n", outName);
    return kExitFileFailure;
  }
  return 0;
}

}  // namespace ionhop
