#pragma once

// The command line of ionhop: options before the two file names.

#include <optional>
#include <string>

#include "ionhop/Circuit.h"

namespace ionhop {

// The output format; kFromCircuit takes map when [Output] says "Map", else report.
enum class OutputFormat { kFromCircuit, kReport, kMap, kJson, kCsv };

// Most threads --threads takes.
inline constexpr unsigned kMaxThreadCount = 1024;

struct CommandLine {
  enum class Outcome {
    kRun,      // run with the options below
    kHelp,     // --help: the help text to standard output, exit 0
    kVersion,  // --version: the version to standard output, exit 0
    kUsage,    // not two file names: the usage message, exit 2
    kBadOption // an option or its value is wrong: problem says which, exit 2
  };
  Outcome outcome = Outcome::kRun;
  std::string problem;  // kBadOption: one line, no newline
  std::string circuitPath;
  std::string outputPath;
  std::string coefficientPath;  // --coefficients, else $IONHOP_COEFFICIENTS, else zormuf2.dat
  unsigned threads = 0;         // --threads; 0: the CPUs this process may run on
  OutputFormat format = OutputFormat::kFromCircuit;
  bool quiet = false;           // no progress or timing lines
  std::optional<PathMethod> method;  // --method: replaces the circuit's [Method]
  // --tx-pattern / --rx-pattern: a site's antenna pattern file (ionhop/AntennaPattern.h),
  // in place of the circuit's [TXAntenna] / [RXAntenna]; "" when none.
  std::string txPatternPath, rxPatternPath;
};

// Parses argv (argv[0] the program).
CommandLine parseCommandLine(int argc, char** argv);

// The text of --help, ending with a newline.
std::string helpText();

}  // namespace ionhop
